#pragma once
// A bone's offsets from its rest pose, and how the weighted shares of the clips a state blends
// sum into one: turns are added on the side of the sum so far and made a rotation again at the
// end. The clip samplers and the bindings both use these, so a value worked out ahead (a track
// that holds still, a clip playing alone) is the same float a frame's blend gives.
#include <vector>

#include "engine/core/Math.h"

namespace dd {

struct BonePose {
  Quat rotation{1, 0, 0, 0};
  Vec3 offset{0, 0, 0};
  float rotationWeight = 0;  // while accumulating a blend
};
using Pose = std::vector<BonePose>;

// What a blend starts from in every bone.
inline const BonePose kEmptyBonePose{Quat{0, 0, 0, 0}, Vec3{0, 0, 0}, 0.0f};

// One clip's share of a bone's turn, taken on the side of the sum so far so that the blend goes
// the short way round.
inline void AddTurn(BonePose& bp, Quat q, float weight) {
  if (glm::dot(bp.rotation, q) < 0.0f) q = -q;
  bp.rotation += q * weight;
  bp.rotationWeight += weight;
}

// The summed turn made a rotation again.
inline void FinishTurn(BonePose& b) {
  if (b.rotationWeight == 0.0f) {
    // No clip moves it: all rest, which is what the sum below comes to, exactly.
    b.rotation = kQuatIdentity;
    b.rotationWeight = 1.0f;
    return;
  }
  // A clip that leaves a bone alone holds it at rest for its share of the blend.
  const float rest = 1.0f - b.rotationWeight;
  if (rest > 0.0f) {
    Quat id = kQuatIdentity;
    if (glm::dot(b.rotation, id) < 0.0f) id = -id;
    b.rotation += id * rest;
  }
  const float len = glm::length(b.rotation);
  b.rotation = len > 1e-6f ? b.rotation / len : kQuatIdentity;
  b.rotationWeight = 1.0f;
}

// AddTurn of `q` at weight 1 to an empty pose, then FinishTurn, in the steps they take there: the
// sum's dot with the empty start is never below 0 and its weight is exactly 1, so nothing rests.
inline Quat AloneTurn(const Quat& q) {
  Quat r = kEmptyBonePose.rotation;
  r += q * 1.0f;
  const float len = glm::length(r);
  return len > 1e-6f ? r / len : kQuatIdentity;
}

}  // namespace dd
