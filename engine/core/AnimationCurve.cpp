/*
 * Evaluates a curve through keys sorted by time, holding the first and last values outside their
 * range. Evaluate does a binary search on each call, while Search starts from a cursor the caller
 * keeps and suits times that move in small steps. Both rely on the sorted order that the
 * constructor and AddKey maintain.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace dd {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Keys at the same time get slope 0 instead of a division by zero. From (0, 0) to (2, 4) the
  // slope is 2.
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
  // Inserts behind keys of equal time, so the order holds without sorting again.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  keys_.insert(it, k);
}

float AnimationCurve::Search(float t, int& cursor) const {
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
    // Key hi - 1 is already later than t, so the answer lies in the first hi keys.
    hi = static_cast<std::size_t>(std::upper_bound(k, k + hi, t, later) - k);
  } else {
    constexpr int kSteps = 3;
    // Cannot run past the end, because the last key is later than t. With keys at 0, 1, 2, 3 and
    // cursor 1, t = 2.5 takes two steps to index 3.
    for (int i = 0; i < kSteps && k[hi].time <= t; ++i) ++hi;
    if (k[hi].time <= t)
      hi = static_cast<std::size_t>(std::upper_bound(k + hi, k + n, t, later) - k);
  }
  cursor = static_cast<int>(hi);
  return Interpolate(hi, t);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float x, const Keyframe& key) { return x < key.time; });
  // The checks above keep the index within 1..n-1, so there is a key on both sides.
  return Interpolate(static_cast<std::size_t>(hi - keys_.begin()), t);
}

}  // namespace dd
