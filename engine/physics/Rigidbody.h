#pragma once
// A body moved by the physics world: gravity, velocity, forces, torque, drag and the solid
// colliders on its object and below it. A kinematic body is moved by its transform instead and
// pushes dynamic bodies out of its way.
//
// Forces and impulses gather until the next physics step, which applies them; velocities set
// directly are seen at once by readers and by that step.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {

class PhysicsWorld;
namespace physics {
class Dynamics;
}

// How AddForce / AddTorque read their argument: Force (continuous, mass-dependent), Impulse
// (instant, mass-dependent), VelocityChange (instant, mass-free), Acceleration (continuous,
// mass-free).
DD_ENUM(ForceMode, Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5)

// Degrees of freedom a body may not use, combined as bits; content lists the names.
DD_ENUM(RigidbodyConstraints, None = 0, FreezePositionX = 2, FreezePositionY = 4,
        FreezePositionZ = 8, FreezePosition = 14, FreezeRotationX = 16, FreezeRotationY = 32,
        FreezeRotationZ = 64, FreezeRotation = 112, FreezeAll = 126)

inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

class Rigidbody final : public Component {
  DD_COMPONENT(Rigidbody)
 public:
  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- settings ----
  [[nodiscard]] float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear drag: each step the velocity is divided by (1 + drag * step).
  [[nodiscard]] float drag() const { return drag_; }
  void SetDrag(float drag);
  // Angular drag, the same rule for the angular velocity.
  [[nodiscard]] float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  [[nodiscard]] bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on);
  [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  // Radians per second the body may spin at most.
  [[nodiscard]] float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  // ---- motion ----
  [[nodiscard]] const Vec3& velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  // Radians per second about each world axis.
  [[nodiscard]] const Vec3& angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vec3& w);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // `force` in the body's own space.
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // The body's placement is its object's world placement.
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  // Teleports; a kinematic body moved this way pushes what is in its path at the next step.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // A body at rest for a while sleeps and costs nothing until touched, pushed or moved.
  [[nodiscard]] bool IsSleeping() const { return sleeping_; }
  void WakeUp();

 private:
  friend class PhysicsWorld;
  friend class physics::Dynamics;
  void SanitizeSettings();
  void SettingsChanged();
  void MotionChanged();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  std::vector<RigidbodyConstraints> constraintList_;  // the authored form of `constraints_`
  float maxAngularVelocity_ = 7.0f;

  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  // Gathered until the next step, in world space.
  Vec3 force_{0, 0, 0}, acceleration_{0, 0, 0}, impulse_{0, 0, 0}, velocityChange_{0, 0, 0};
  Vec3 torque_{0, 0, 0}, angularAcceleration_{0, 0, 0}, angularImpulse_{0, 0, 0},
      angularVelocityChange_{0, 0, 0};
  bool motionDirty_ = false;  // velocity set or forces pending since the last step
  bool sleeping_ = false;

  PhysicsWorld* physics_ = nullptr;
  int physicsSlot_ = -1;
};

}  // namespace dd
