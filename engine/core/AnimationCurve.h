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
  void AddKey(const Keyframe& k);
  [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
  std::vector<Keyframe>& keys() { return keys_; }
  [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace dd
