#pragma once
// Collision volumes. A collider with no rigid body on its object or above it is scenery: ground,
// walls, trigger volumes, or something moved by its transform. One on a rigid body's object or
// below it moves with that body. A trigger never pushes anything; it reports overlaps through the
// OnTriggerBegin / OnTriggerInside / OnTriggerEnd hooks of the components on both objects.
//
// Change the volume at run time through the setters, so the physics world hears of it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's volume in its object's space, before the object's scale is applied.
struct ColliderVolume {
  ColliderShape shape = ColliderShape::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2.0f;                 // capsule: end to end, caps included
  int axis = 1;                        // capsule: 0 x, 1 y, 2 z
};

class Collider : public Component {
  DD_COMPONENT(Collider)
 public:
  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the volume from the object's origin, in the object's space.
  [[nodiscard]] const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& center);

  // The rigid body this collider moves with: the nearest running one on its object or above.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  [[nodiscard]] virtual ColliderVolume Volume() const = 0;

 protected:
  // Brings authored values into range (warning once per bad field); runs before the collider joins
  // the physics world and after every setter.
  virtual void SanitizeVolume() {}
  // Tells the physics world that the volume changed.
  void VolumeChanged();

 private:
  friend class PhysicsWorld;
  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
  PhysicsWorld* physics_ = nullptr;  // set while the collider takes part in the physics world
  int physicsSlot_ = -1;
};

}  // namespace dd
