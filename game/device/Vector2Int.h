#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// Two 32-bit ints: a resolution in pixels, width first. Written in content as {"x": 1440, "y": 3200}.
struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

  void Fields(FieldVisitor& f) {
    f("x", x);
    f("y", y);
  }
  friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

}  // namespace dd::game
