#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace dd {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& k) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float x, const Keyframe& key) { return x < key.time; });
  return Interpolate(static_cast<std::size_t>(hi - keys_.begin()), t);
}

float AnimationCurve::Evaluate(float t, int& cursor) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The key the binary search would find: the first later than t. Between the ends there is
  // one, and the key before it is at or before t.
  const std::size_t n = keys_.size();
  std::size_t hi = cursor > 0 && static_cast<std::size_t>(cursor) < n ? static_cast<std::size_t>(cursor) : 1;
  if (keys_[hi - 1].time > t) {
    hi = static_cast<std::size_t>(
        std::upper_bound(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(hi), t,
                         [](float x, const Keyframe& key) { return x < key.time; }) -
        keys_.begin());
  } else {
    constexpr int kSteps = 3;
    for (int i = 0; i < kSteps && keys_[hi].time <= t; ++i) ++hi;
    if (keys_[hi].time <= t)
      hi = static_cast<std::size_t>(
          std::upper_bound(keys_.begin() + static_cast<std::ptrdiff_t>(hi), keys_.end(), t,
                           [](float x, const Keyframe& key) { return x < key.time; }) -
          keys_.begin());
  }
  cursor = static_cast<int>(hi);
  return Interpolate(hi, t);
}

float AnimationCurve::Interpolate(std::size_t hi, float t) const {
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
