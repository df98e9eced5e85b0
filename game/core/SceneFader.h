#pragma once
// Covers every scene change with a fade from black: each time the active scene changes the
// full-screen image turns black and fades to clear over `fadeTime`. One fader lives for the whole
// run; a fader placed in a later scene removes itself.
#include "engine/scene/Component.h"

namespace dd {
class Image;
}

namespace dd::game {

class SceneFader : public Component {
  DD_COMPONENT(SceneFader)
 public:
  static inline SceneFader* Instance = nullptr;

  Ref<Image> fadeImage;
  float fadeTime = 1.0f;

  void Fields(FieldVisitor& f) override;

  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  Sequence Fade();
  int listener_ = 0;
};

}  // namespace dd::game
