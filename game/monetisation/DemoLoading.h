#pragma once
// The loading scene's bar: it fills over `LoadingDuration` seconds while the advert layer starts,
// then the main scene loads.
#include "engine/scene/Component.h"

namespace dd {
class Image;
}

namespace dd::game {

class DemoLoading : public Component {
  DD_COMPONENT(DemoLoading)
 public:
  Ref<Image> LoadingBar;
  float LoadingDuration = 7.0f;
  int SceneToLoadIndex = 1;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

 private:
  Sequence Loading();
};

}  // namespace dd::game
