#pragma once
// The camera rig that keeps the runner in view: it follows the runner's height and distance
// exactly and its sideways position only in part, so the view sways less than the runner.
// Driven by the runner's movement after every frame, or, with `Auto`, by itself.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class CamFollow : public Component {
  DD_COMPONENT(CamFollow)
 public:
  Ref<SceneObject> Target;
  Vec3 offset{0.0f, 0.0f, 0.0f};
  // Where the rig was put at the last update.
  Vec3 desirPos{0.0f, 0.0f, 0.0f};
  // The rig updates itself after every frame instead of being driven by the runner.
  bool Auto = false;
  // Self-updating only: follow sideways movement at a fifth instead of a half.
  bool ExcludeX = false;
  // Divides the sideways position when driven: 1.5 moves the rig two thirds as far as the runner.
  float XOffsetVal = 1.5f;

  void Fields(FieldVisitor& f) override;

  // Called by the runner after every frame while it wants the camera; a self-updating rig
  // ignores it.
  void follow();
  // Puts the rig on the runner at once, half the sideways distance, whatever `Auto` says.
  void QuickFollow();

  void AfterUpdate() override;

  // The sideways divisor must not be 0.
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  void Place(float sideways);
};

}  // namespace dd::game
