#pragma once
// Internal to engine/physics: include only from its .cpp files, which alone may see Bullet.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace dd::physics {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) {
  return glm::normalize(Quat(q.w(), q.x(), q.y(), q.z()));
}
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace dd::physics
