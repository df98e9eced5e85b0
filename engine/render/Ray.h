#pragma once
#include "engine/core/Math.h"

namespace dd {

// A half line: the points origin + direction * t for t >= 0 (direction of length 1).
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dd
