/*
 * Ties a collider to its World's physics world: enabling cleans the volume and joins, disabling
 * leaves, and setters report changes in between. While physics_ is null the setters only store.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Collider::Fields(FieldVisitor& f) {
  f("center", center_);
  f("isTrigger", isTrigger_);
}

void Collider::OnEnable() {
  SanitizeVolume();
  if (PhysicsWorld* p = world().GetSystem<PhysicsWorld>()) p->AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (physics_) physics_->ColliderChanged(*this);
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  VolumeChanged();
}

void Collider::VolumeChanged() {
  if (physics_) physics_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Inside the physics world the stored attachment answers. Outside it, the walk starts at the
  // collider's own object and skips bodies that are not running.
  if (physics_) return physics_->AttachedBody(*this);
  for (const SceneObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

}  // namespace dd
