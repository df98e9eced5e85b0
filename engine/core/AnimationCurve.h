#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace dd {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A curve of Hermite keyframes; outside the first and last key it holds their values.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  [[nodiscard]] float Evaluate(float t) const;
  // The same value, for a caller sampling one curve again and again: `cursor` keeps the key
  // found last time and is searched from first, since time mostly moves on by less than a key
  // between two samples; a jump back (a loop) or far ahead falls back to the binary search.
  // Any int will do to start with.
  [[nodiscard]] float Evaluate(float t, int& cursor) const;
  void AddKey(const Keyframe& k);
  [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
  std::vector<Keyframe>& keys() { return keys_; }
  [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }

 private:
  // Hermite between keys hi - 1 and hi, t strictly inside them or on the first.
  [[nodiscard]] float Interpolate(std::size_t hi, float t) const;

  std::vector<Keyframe> keys_;
};

// Inline: a doll's animator samples a few of these every frame.
inline float AnimationCurve::Evaluate(float t, int& cursor) const {
  const std::size_t n = keys_.size();
  if (n == 0) return 0.0f;
  const Keyframe* k = keys_.data();
  if (t <= k[0].time) return k[0].value;
  if (t >= k[n - 1].time) return k[n - 1].value;
  // The key the binary search would find: the first later than t. Between the ends there is
  // one, and the key before it is at or before t.
  std::size_t hi =
      cursor > 0 && static_cast<std::size_t>(cursor) < n ? static_cast<std::size_t>(cursor) : 1;
  const auto later = [](float x, const Keyframe& key) { return x < key.time; };
  if (k[hi - 1].time > t) {
    hi = static_cast<std::size_t>(std::upper_bound(k, k + hi, t, later) - k);
  } else {
    constexpr int kSteps = 3;
    for (int i = 0; i < kSteps && k[hi].time <= t; ++i) ++hi;
    if (k[hi].time <= t)
      hi = static_cast<std::size_t>(std::upper_bound(k + hi, k + n, t, later) - k);
  }
  cursor = static_cast<int>(hi);
  return Interpolate(hi, t);
}

inline float AnimationCurve::Interpolate(std::size_t hi, float t) const {
  const Keyframe& k1 = keys_[hi];
  const Keyframe& k0 = keys_[hi - 1];
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;  // stepped key
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace dd
