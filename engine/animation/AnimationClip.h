#pragma once
// A clip of the doll rig: over `duration` seconds it moves bone rotations and offsets, never
// scales, so the gates' deformations stay visible while the doll moves. Values are offsets from
// the bone's rest pose (rotation offsets in degrees about the bone's own axes, position offsets
// in the parent's space); the animator adds them to the pose captured when it first binds.
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

namespace dd {

enum class AnimatedProperty { RotationEuler, PositionOffset };

struct AnimationTrack {
  // Path relative to the animator's object ("Hips/Spine"), or a single bone name searched for
  // through the whole subtree ("LeftArm"); empty for the animator's own object.
  std::string bone;
  AnimatedProperty property = AnimatedProperty::RotationEuler;
  // One curve per axis; an empty curve holds 0 on that axis.
  AnimationCurve x, y, z;

  [[nodiscard]] Vec3 Sample(float t) const { return {x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)}; }
};

// Calls a handler ("AnimationFunctions.CriticalHit") on the components of the animator's object
// when the clip passes `time` (seconds into one cycle).
struct AnimationEvent {
  float time = 0;
  std::string function;
};

class AnimationClip {
 public:
  std::string name;
  float duration = 1.0f;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // Seconds into the cycle for a normalized time (1 = one pass): wraps when looping, else holds
  // the last frame.
  [[nodiscard]] float CycleTime(float normalizedTime) const;
  // Event time as a fraction of one pass.
  [[nodiscard]] float NormalizedEventTime(const AnimationEvent& e) const;
};

}  // namespace dd
