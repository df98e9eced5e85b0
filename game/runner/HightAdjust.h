#pragma once
// Sits on a camera set-up and pulls its view back on narrow screens, so the track fits the
// width of tall phones: 3:4 and wider keep the authored view, 0.6 (3:5) and narrower step back
// one unit along the set-up's view, and aspects in between a proportional part of it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class CameraSetup;
}

namespace dd::game {

class HightAdjust : public Component {
  DD_COMPONENT(HightAdjust)
 public:
  // The set-up whose position offset is adjusted; found on this object when created.
  Ref<CameraSetup> cam;
  // The adjustment applied: (0, 0, z).
  Vec3 Offset{0.0f, 0.0f, 0.0f};
  // The offset and local Euler angles as authored, read on the first frame.
  Vec3 init{0.0f, 0.0f, 0.0f};
  Vec3 initAngle{0.0f, 0.0f, 0.0f};

  // How far back (negative z) a screen of this width and height pulls the view, in [-1, 0].
  [[nodiscard]] static float AspectPullBack(float width, float height);

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;

  // Steps the view `steps` units further back (at most 5) and tilts it 3 degrees down per unit,
  // over 1 s. Each call starts from the authored values, so calls do not add up.
  void SetpBack(float steps);

 private:
  void AdjustHeight();
};

}  // namespace dd::game
