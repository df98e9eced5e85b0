/*
 * Holds a colour as four floats with the arithmetic to scale, add and blend it. Scaling and adding
 * treat alpha like the other components and clamp nothing, so a result can leave 0..1, while
 * LerpColor limits only the blend factor.
 */
#pragma once
#include <cmath>

namespace dd {

// Four floats red, green, blue, alpha in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }

  // The game's colour equality: the squared distance of the four components below 1e-10.
  friend bool operator==(const Color& x, const Color& y) {
    const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    // A single component may differ by just under 1e-5, as 1e-5 squared is 1e-10. Being a
    // tolerance, equality does not chain: x == y and y == z do not give x == z.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
  }
  friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }

  friend Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  friend Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
};

inline Color LerpColor(const Color& a, const Color& b, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace dd
