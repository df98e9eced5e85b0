/*
 * Turns normalized clip times into seconds within a cycle and event seconds into a fraction of it,
 * giving 0 without a positive duration.
 */
#include "engine/animation/AnimationClip.h"

#include <cmath>

namespace dd {

float AnimationClip::CycleTime(float normalizedTime) const {
  if (duration <= 0.0f) return 0.0f;
  if (!loop) return Clamp01(normalizedTime) * duration;
  const float frac = normalizedTime - std::floor(normalizedTime);
  return frac * duration;
}

float AnimationClip::NormalizedEventTime(const AnimationEvent& e) const {
  return duration > 0.0f ? Clamp01(e.time / duration) : 0.0f;
}

}  // namespace dd
