#pragma once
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

}  // namespace dd
