#pragma once
// The value types a getter/setter or field tween can drive: float, Vec2, Vec3, Vec4 and Color.
// A tween keeps every value as up to four floats, so one record shape serves them all.
#include <concepts>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace dd {

template <class T>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
  static constexpr int kWidth = 1;
  static void Store(const float& v, float* out) { out[0] = v; }
  static float Load(const float* in) { return in[0]; }
  static float* Data(float& v) { return &v; }
};

template <>
struct TweenValueTraits<Vec2> {
  static constexpr int kWidth = 2;
  static void Store(const Vec2& v, float* out) { out[0] = v.x, out[1] = v.y; }
  static Vec2 Load(const float* in) { return {in[0], in[1]}; }
  static float* Data(Vec2& v) { return &v[0]; }
};

template <>
struct TweenValueTraits<Vec3> {
  static constexpr int kWidth = 3;
  static void Store(const Vec3& v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
  static Vec3 Load(const float* in) { return {in[0], in[1], in[2]}; }
  static float* Data(Vec3& v) { return &v[0]; }
};

template <>
struct TweenValueTraits<Vec4> {
  static constexpr int kWidth = 4;
  static void Store(const Vec4& v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
  }
  static Vec4 Load(const float* in) { return {in[0], in[1], in[2], in[3]}; }
  static float* Data(Vec4& v) { return &v[0]; }
};

template <>
struct TweenValueTraits<Color> {
  static_assert(sizeof(Color) == 4 * sizeof(float) && std::is_standard_layout_v<Color>);
  static constexpr int kWidth = 4;
  static void Store(const Color& c, float* out) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
  }
  static Color Load(const float* in) { return {in[0], in[1], in[2], in[3]}; }
  static float* Data(Color& c) { return &c.r; }
};

template <class T>
concept TweenValue = requires {
  TweenValueTraits<std::remove_cvref_t<T>>::kWidth;
};

// The value type a getter answers (a getter may return by value or by const reference).
template <class Getter>
using TweenValueOf = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

}  // namespace dd
