/*
 * Keeps a box's edge lengths, repairs unusable ones and hands out half extents. A new size is
 * cleaned before the physics world hears of it.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dd {

void BoxCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("size", size_);
}

ColliderVolume BoxCollider::Volume() const {
  ColliderVolume v;
  v.shape = ColliderShape::Box;
  v.halfExtents = size_ * 0.5f;
  return v;
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  SanitizeVolume();
  VolumeChanged();
}

void BoxCollider::SanitizeVolume() {
  // Negated so that NaN, which fails every comparison, also enters: (-2, NaN, 3) becomes (2, 1,
  // 3).
  if (!(size_.x >= 0 && size_.y >= 0 && size_.z >= 0)) {
    Vec3 fixed = size_;
    for (int i = 0; i < 3; ++i) fixed[i] = std::isnan(size_[i]) ? 1.0f : std::fabs(size_[i]);
    LogWarn("BoxCollider on '{}': field 'size' ({}, {}, {}) is not a size; using ({}, {}, {})",
            gameObject().Path(), size_.x, size_.y, size_.z, fixed.x, fixed.y, fixed.z);
    size_ = fixed;
  }
}

}  // namespace dd
