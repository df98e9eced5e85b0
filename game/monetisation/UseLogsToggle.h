#pragma once
// The first run's hidden switch for the advert layer's logging: an invisible button over the
// bottom-right corner of the screen (a fifth of its width, a quarter of its height). The fifth
// tap switches logging on for good; the button removes itself 10 s after it appeared.
#include "engine/scene/Component.h"

namespace dd {
class Button;
class World;
}  // namespace dd

namespace dd::game {

class UseLogsToggle : public Component {
  DD_COMPONENT(UseLogsToggle)
 public:
  static constexpr int kTaps = 5;
  static constexpr float kLifetime = 10.0f;  // seconds of real time

  int taps = 0;

  // Builds the toggle's own canvas, kept across scene loads for its lifetime.
  static UseLogsToggle* Create(World& world);

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  void Tap();

 private:
  Sequence RemoveLater();
};

}  // namespace dd::game
