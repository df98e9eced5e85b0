#pragma once
// The idle scene's walker: the joystick sets the direction, relative to the camera's view, and
// the walker always goes at full speed, turning smoothly toward where it walks. Its velocity is
// set on its rigid body every physics step, so walls stop it and releasing the joystick stops it
// at once.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class Animator;
class Camera;
class Rigidbody;
}  // namespace dd

namespace dd::game {

class IdleMovement final : public Component {
  DD_COMPONENT(IdleMovement)
 public:
  Ref<Rigidbody> RB;
  // Its orientation says what "forward" and "right" mean for the joystick.
  Ref<Camera> MainCam;
  // Receives "Speed", the body's speed, every frame.
  Ref<Animator> Anim;
  bool AllowMovement = false;
  float _RotationSpeed = 1.0f;
  float _MoveSpeed = 4.0f;

  // The joystick axes read this frame.
  float _Horizontal = 0.0f;
  float _Vertical = 0.0f;
  // Working values of the last physics step.
  Vec3 cameraForward{0, 0, 0};
  Vec3 cameraRight{0, 0, 0};
  Vec3 movement{0, 0, 0};
  Vec3 newVelocity{0, 0, 0};

  void Fields(FieldVisitor& f) override;
  void Update() override;
  void PhysicsStep() override;

  // `v` scaled to length 1; a vector of length 1e-5 or less gives the zero vector.
  [[nodiscard]] static Vec3 Normalized(const Vec3& v);
};

}  // namespace dd::game
