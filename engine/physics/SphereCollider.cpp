/*
 * Describes a ball to the physics code by its radius, which a setter call repairs before
 * announcing the change.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dd {

void SphereCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("radius", radius_);
}

ColliderVolume SphereCollider::Volume() const {
  ColliderVolume v;
  v.shape = ColliderShape::Sphere;
  v.radius = radius_;
  return v;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  SanitizeVolume();
  VolumeChanged();
}

void SphereCollider::SanitizeVolume() {
  // Negated so that NaN, which fails every comparison, enters too: -2 becomes 2, NaN becomes 0.5.
  if (!(radius_ >= 0)) {
    const float fixed = std::isnan(radius_) ? 0.5f : -radius_;
    LogWarn("SphereCollider on '{}': field 'radius' {} is not a length; using {}",
            gameObject().Path(), radius_, fixed);
    // Stored after the warning, which prints the rejected value.
    radius_ = fixed;
  }
}

}  // namespace dd
