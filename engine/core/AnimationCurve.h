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
  // Evaluate(t, cursor) when t is not strictly between the keys `cursor` names.
  [[nodiscard]] float Search(float t, int& cursor) const;
  // Hermite between keys hi - 1 and hi, t strictly inside them or on the first.
  [[nodiscard]] float Interpolate(std::size_t hi, float t) const;

  std::vector<Keyframe> keys_;
};

// Inline, and only the step between the keys found last: a doll's animator samples a few of these
// every frame, mostly between the same two keys as the frame before.
inline float AnimationCurve::Evaluate(float t, int& cursor) const {
  const auto hi = static_cast<std::size_t>(static_cast<unsigned>(cursor));
  if (hi >= 1 && hi < keys_.size()) {
    const Keyframe* k = keys_.data();
    // Strictly inside: on the first key the curve holds its value, on a later one the search
    // finds the key after it.
    if (k[hi - 1].time < t && t < k[hi].time) return Interpolate(hi, t);
  }
  return Search(t, cursor);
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
