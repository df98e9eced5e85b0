#pragma once
#include "engine/core/Math.h"

namespace dd {

// An axis-aligned rectangle: corner (x, y) and size. Which way y points is the user's business
// (interface rectangles have y up, immediate-mode label rectangles y down).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  [[nodiscard]] float xMin() const { return x; }
  [[nodiscard]] float yMin() const { return y; }
  [[nodiscard]] float xMax() const { return x + width; }
  [[nodiscard]] float yMax() const { return y + height; }
  [[nodiscard]] Vec2 min() const { return {x, y}; }
  [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] Vec2 size() const { return {width, height}; }
  [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  [[nodiscard]] bool Contains(const Vec2& p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

}  // namespace dd
