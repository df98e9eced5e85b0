/*
 * Describes a capsule by radius, end-to-end height and axis. The setters store the value, clean
 * all three fields and then report the change, so the physics world is told only after bad values
 * are gone.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dd {

void CapsuleCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("radius", radius_);
  f("height", height_);
  f("direction", direction_);
}

ColliderVolume CapsuleCollider::Volume() const {
  ColliderVolume v;
  v.shape = ColliderShape::Capsule;
  v.radius = radius_;
  v.height = height_;
  v.axis = static_cast<int>(direction_);
  return v;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  SanitizeVolume();
  VolumeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  SanitizeVolume();
  VolumeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  SanitizeVolume();
  VolumeChanged();
}

void CapsuleCollider::SanitizeVolume() {
  // Written as a negation to catch NaN too, which takes the default 0.5; a radius of -2 becomes 2,
  // and zero passes.
  if (!(radius_ >= 0)) {
    const float fixed = std::isnan(radius_) ? 0.5f : -radius_;
    LogWarn("CapsuleCollider on '{}': field 'radius' {} is not a length; using {}",
            gameObject().Path(), radius_, fixed);
    radius_ = fixed;
  }
  if (!(height_ >= 0)) {
    const float fixed = std::isnan(height_) ? 2.0f : -height_;
    LogWarn("CapsuleCollider on '{}': field 'height' {} is not a length; using {}",
            gameObject().Path(), height_, fixed);
    height_ = fixed;
  }
  // Volume() passes this number on as the axis index, where only 0, 1 and 2 name an axis.
  const int axis = static_cast<int>(direction_);
  if (axis < 0 || axis > 2) {
    LogWarn("CapsuleCollider on '{}': field 'direction' {} is not an axis; using Y",
            gameObject().Path(), axis);
    direction_ = CapsuleDirection::Y;
  }
}

}  // namespace dd
