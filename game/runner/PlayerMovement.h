#pragma once
// How a runner moves: forward at its speed, sideways by the player's drag, kept inside the
// track's width and at a set height, and turned a little toward the side it steers to. Steering
// runs every physics step and writes the velocity; every frame applies it. The rival carries one
// too, with steering and the camera switched off.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class PlayerMovement : public Component {
  DD_COMPONENT(PlayerMovement)
 public:
  float ForwordSpeed = 0.0f;
  int TurnSpeed = 50;
  // Largest turn of the heading either side, in degrees.
  int TurnAngle = 30;
  // Its value at time 1 multiplies the forward speed.
  AnimationCurve MoveBehavior;
  // The runner is halted: no steering, no movement (a rewarded fix on offer, the advert overlay).
  bool TempStop = true;
  bool CanCameraFollow = false;
  // Velocity applied every frame, in world axes: x sideways, z forward.
  Vec3 DesireMoveDir{0.0f, 0.0f, 0.0f};
  // The heading turned toward (Euler degrees); only the yaw varies.
  Vec3 DesireAngle{0.0f, 0.0f, 0.0f};
  float CenterPoint = 0.0f;
  // Half the usable width of the track.
  float RampWidth = 0.0f;
  float minWidth = 0.0f;
  float maxWidth = 0.0f;
  bool CanMoveForword = false;
  bool CanMoveHorizontal = false;
  // The local height the runner is held at (jumps, grown legs and the ending change it).
  float desireHight = 0.0f;
  // Time left of a slow-down; 0 is none.
  float SlowTimer = 0.0f;
  // The normal forward speed a slow-down returns to.
  float TempSpeed = 0.0f;
  // How much of TurnAngle is allowed to the left and to the right where the runner is now.
  float _MinValue = 0.0f;
  float _MaxValue = 0.0f;
  // Rate state of the sideways smoothing.
  float DesireTempVelocity = 0.0f;

  void Fields(FieldVisitor& f) override;

  // Ready to run, but halted until the run starts.
  void Init();

  void OnFirstFrame() override;
  void PhysicsStep() override;
  void Update() override;
  void AfterUpdate() override;

  // The track must have a width for the runner to stay inside it.
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  void Steer(float dt);
  void HandleSpeed(float dt);
  void Move(float dt);
  // Drives ForwordSpeed from `before` to `after`, `speed` times the frame time a frame.
  Sequence SpeedLerp(float before, float after, float speed);
};

}  // namespace dd::game
