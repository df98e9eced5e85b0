#pragma once
// Easing functions: progress in [0, 1] of a tween's time mapped to progress of its value. The
// set is the classic one (Linear, then In, Out and InOut of Sine, Quad, Cubic, Quart, Quint,
// Expo, Circ, Back, Elastic and Bounce). Back and Elastic leave [0, 1] on the way; every ease
// answers exactly 0 at the start and exactly 1 at the end, so a finished tween lands on its end
// value and a yoyo comes back onto its start value.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(Ease, Linear,
        InSine, OutSine, InOutSine,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InQuart, OutQuart, InOutQuart,
        InQuint, OutQuint, InOutQuint,
        InExpo, OutExpo, InOutExpo,
        InCirc, OutCirc, InOutCirc,
        InBack, OutBack, InOutBack,
        InElastic, OutElastic, InOutElastic,
        InBounce, OutBounce, InOutBounce)

// The ease a tween has unless it is given another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace ease_detail {

// How far Back overshoots: about 10% past the end (and before the start for In).
inline constexpr float kBackOvershoot = 1.70158f;

inline float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

inline float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
inline float In(float t, int n) { return Pow(t, n); }
inline float Out(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
inline float InOut(float t, int n) {
  return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}

}  // namespace ease_detail

// Eased progress for time progress `t` strictly inside (0, 1). Always inlined: the tween pass
// calls it once per tween and frame, and a call there costs more than most eases.
[[gnu::always_inline]] inline float EaseInside(Ease ease, float t) {
  using namespace ease_detail;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return InOut(t, 2);
    case Ease::InCubic: return In(t, 3);
    case Ease::OutCubic: return Out(t, 3);
    case Ease::InOutCubic: return InOut(t, 3);
    case Ease::InQuart: return In(t, 4);
    case Ease::OutQuart: return Out(t, 4);
    case Ease::InOutQuart: return InOut(t, 4);
    case Ease::InQuint: return In(t, 5);
    case Ease::OutQuint: return Out(t, 5);
    case Ease::InOutQuint: return InOut(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                      : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InBack: {
      constexpr float c1 = kBackOvershoot, c3 = c1 + 1.0f;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      constexpr float c1 = kBackOvershoot, c3 = c1 + 1.0f;
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c2 = kBackOvershoot * 1.525f;
      const float u = 2.0f * t;
      return t < 0.5f ? (u * u * ((c2 + 1.0f) * u - c2)) * 0.5f
                      : ((u - 2.0f) * (u - 2.0f) * ((c2 + 1.0f) * (u - 2.0f) + c2) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: {
      constexpr float c4 = 2.0f * kPi / 3.0f;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      constexpr float c4 = 2.0f * kPi / 3.0f;
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
    }
    case Ease::InOutElastic: {
      constexpr float c5 = 2.0f * kPi / 4.5f;
      const float s = std::sin((20.0f * t - 11.125f) * c5);
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f
                      : (std::exp2(-20.0f * t + 10.0f) * s) * 0.5f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  return t;
}

// Eased progress for time progress `t`; `t` outside [0, 1] is clamped.
[[gnu::always_inline]] inline float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return EaseInside(ease, t);
}

}  // namespace dd
