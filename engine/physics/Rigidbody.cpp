/*
 * Holds a rigid body's settings and gathers the motion asked of it. The body joins the physics
 * world on enable and leaves on disable; outside it, setters only change fields. Forces, torques
 * and velocities collect in members and raise a dirty flag, while position and rotation live in
 * the transform alone.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Rigidbody::Fields(FieldVisitor& f) {
  f("mass", mass_);
  f("drag", drag_);
  f("angularDrag", angularDrag_);
  f("useGravity", useGravity_);
  f("isKinematic", isKinematic_);
  f("constraints", constraintList_);
  f("maxAngularVelocity", maxAngularVelocity_);
}

// The physics world keeps room for every body that exists, so one switched on during play (a
// knock-over obstacle's, made disabled at set-up) joins without growing its lists.
void Rigidbody::OnCreate() {
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->BodyCreated();
}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->BodyDestroyed();
}

void Rigidbody::OnEnable() {
  // Folds the authored list into one mask before the body joins. A repeated entry changes nothing,
  // and an empty list gives 0.
  int mask = 0;
  for (RigidbodyConstraints c : constraintList_) mask |= static_cast<int>(c);
  constraints_ = static_cast<RigidbodyConstraints>(mask);
  SanitizeSettings();
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

namespace {

// Replaces an out-of-range setting with `fallback`, naming the object and the field.
void Check(float& value, bool ok, float fallback, const SceneObject& obj, const char* field) {
  if (ok) return;
  LogWarn("Rigidbody on '{}': field '{}' {} is out of range; using {}", obj.Path(), field, value,
          fallback);
  value = fallback;
}

}  // namespace

void Rigidbody::SanitizeSettings() {
  const SceneObject& o = gameObject();
  // NaN fails these comparisons and so takes the fallback. Zero mass is refused, while zero drag
  // is allowed.
  Check(mass_, mass_ > 0 && std::isfinite(mass_), 1.0f, o, "mass");
  Check(drag_, drag_ >= 0 && std::isfinite(drag_), 0.0f, o, "drag");
  Check(angularDrag_, angularDrag_ >= 0 && std::isfinite(angularDrag_), 0.05f, o, "angularDrag");
  // Infinity passes here, unlike in the checks above.
  Check(maxAngularVelocity_, maxAngularVelocity_ >= 0, 7.0f, o, "maxAngularVelocity");
}

void Rigidbody::SettingsChanged() {
  // Cleaning comes first, so the simulation is never handed a mass of zero or NaN.
  SanitizeSettings();
  if (physics_) physics_->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  SettingsChanged();
}
void Rigidbody::SetDrag(float drag) {
  // Only stored and cleaned: unlike a new mass, a new drag is not announced to the physics world.
  drag_ = drag;
  SanitizeSettings();
}
void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  SanitizeSettings();
}
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity_ = radiansPerSecond;
  SanitizeSettings();
}
void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  SettingsChanged();
}
void Rigidbody::SetKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  // The list is rebuilt to match the mask because OnEnable derives the mask from the list;
  // otherwise the next enable would bring back the old constraints. Freezing position X and
  // rotation Z leaves those two entries, in that order.
  constraintList_.clear();
  for (RigidbodyConstraints bit :
       {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
        RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
        RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ})
    if (static_cast<int>(c) & static_cast<int>(bit)) constraintList_.push_back(bit);
  SettingsChanged();
}

// ---- motion ----------------------------------------------------------------------------------

void Rigidbody::MotionChanged() {
  // Both flags change together, so motion given to a sleeping body also marks it awake.
  motionDirty_ = true;
  sleeping_ = false;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  MotionChanged();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  MotionChanged();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic_) return;  // a kinematic body goes where its transform says
  // Each mode has its own sum because the four are different physical quantities. Calls add up:
  // from zero, two Force calls of (1, 0, 0) leave force_ at (2, 0, 0).
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
  MotionChanged();
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  // Turns the vector from the body's axes into world axes first. With the body rotated 90 degrees
  // about Z, (1, 0, 0) is added as (0, 1, 0).
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  // Returning here also skips MotionChanged, so a torque on a kinematic body neither accumulates
  // nor wakes it.
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      angularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angularVelocityChange_ += torque;
      break;
  }
  MotionChanged();
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
// Goes straight to the transform; the next physics step picks it up, as a teleport if the body is
// dynamic.
void Rigidbody::MovePosition(const Vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform().SetRotation(q); }
void Rigidbody::WakeUp() { MotionChanged(); }

}  // namespace dd
