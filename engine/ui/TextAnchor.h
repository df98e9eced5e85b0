#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace dd {

// Where text sits in its rectangle: one of nine positions.
DD_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

// The anchor as fractions of the rectangle from its left and from its top: UpperLeft (0, 0),
// MiddleCenter (0.5, 0.5), LowerRight (1, 1).
inline Vec2 AnchorFractionFromTopLeft(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace dd
