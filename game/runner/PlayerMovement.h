#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// How a runner moves: forward at its speed, steered sideways, halted while something holds it.
class PlayerMovement : public Component {
  DD_COMPONENT(PlayerMovement)
 public:
  // The runner is halted: no steering, no movement (a rewarded fix on offer, the advert overlay).
  bool TempStop = false;
  bool CanMoveHorizontal = true;
  bool CanMoveForword = true;
  float ForwordSpeed = 8.0f;
  float desireHight = 0.0f;
  bool CanCameraFollow = true;

  void Fields(FieldVisitor& f) override {
    f("TempStop", TempStop);
    f("CanMoveHorizontal", CanMoveHorizontal);
    f("CanMoveForword", CanMoveForword);
    f("ForwordSpeed", ForwordSpeed);
    f("desireHight", desireHight);
    f("CanCameraFollow", CanCameraFollow);
  }
};

}  // namespace dd::game
