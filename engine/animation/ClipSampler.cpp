#include "engine/animation/ClipSampler.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/animation/BonePose.h"

namespace dd {

namespace {

// Keys that all hold one value with flat tangents: every sample is that value times the Hermite
// weights, so exactly +0 where the keys are +0.
bool ConstantFlatCurve(const AnimationCurve& c, float& value) {
  const auto& keys = c.keys();
  value = keys.empty() ? 0.0f : keys.front().value;
  for (const Keyframe& k : keys)
    if (k.value != value || k.inTangent != 0.0f || k.outTangent != 0.0f) return false;
  return true;
}

// The one value a curve gives at every time, when it has one: keys that all hold it with flat
// tangents (a stepped key's infinite tangent holds the value too).
bool ConstantCurve(const AnimationCurve& c, float& value) {
  const auto& keys = c.keys();
  value = keys.empty() ? 0.0f : keys.front().value;
  for (const Keyframe& k : keys) {
    if (k.value != value) return false;
    if (std::isfinite(k.inTangent) && k.inTangent != 0.0f) return false;
    if (std::isfinite(k.outTangent) && k.outTangent != 0.0f) return false;
  }
  return true;
}

const Vec3 kUnitAxes[3] = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};

// Euler(d) for a track some of whose axes sample as 0: a turn of 0 about an axis is the
// identity, and a product with it is the other factor's value, so only the other axes' turns
// are made and multiplied, in Euler's order.
Quat EulerSkippingZeros(const Vec3& d, const std::array<bool, 3>& zero) {
  if (!zero[0] && !zero[1] && !zero[2]) return Euler(d);
  bool any = false;
  Quat q = kQuatIdentity;
  const auto times = [&](bool skip, float degrees, const Vec3& axis) {
    if (skip) return;
    const Quat turn = glm::angleAxis(degrees * kDeg2Rad, axis);
    q = any ? q * turn : turn;
    any = true;
  };
  times(zero[1], d.y, kUnitAxes[1]);
  times(zero[0], d.x, kUnitAxes[0]);
  times(zero[2], d.z, kUnitAxes[2]);
  return q;
}

// Bit for bit: a rest equal in value but of another sign of zero may pose otherwise.
bool SameBits(const Quat& a, const Quat& b) {
  return std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w) &&
         std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

const AnimationCurve& Axis(const AnimationTrack& t, std::size_t axis) {
  return axis == 0 ? t.x : axis == 1 ? t.y : t.z;
}

}  // namespace

ClipSampler::ClipSampler(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {
  tracks_.resize(clip_->tracks.size());
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const AnimationTrack& t = clip_->tracks[i];
    Track& s = tracks_[i];
    s.turns = t.property != AnimatedProperty::PositionOffset;
    s.constant = ConstantCurve(t.x, s.value.x) && ConstantCurve(t.y, s.value.y) &&
                 ConstantCurve(t.z, s.value.z);
    if (s.constant) s.rotation = Euler(s.value);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      float v = 0.0f;
      s.zero[axis] = ConstantFlatCurve(Axis(t, axis), v) && v == 0.0f && !std::signbit(v);
    }
    if (s.zero[0] + s.zero[1] + s.zero[2] == 2) {
      s.onlyAxis = !s.zero[0] ? 0 : !s.zero[1] ? 1 : 2;
      s.onlyCurve = &Axis(t, static_cast<std::size_t>(s.onlyAxis));
    }
  }
}

const ClipSampler::Track& ClipSampler::Sample(std::size_t i, float clipTime,
                                              Cursors& cursors) const {
  const Track& s = tracks_[i];
  if (s.constant || (s.sampled && s.sampledAt == clipTime)) return s;
  Take(s, i, clipTime, cursors);
  return s;
}

void ClipSampler::Take(const Track& s, std::size_t i, float clipTime, Cursors& cursors) const {
  const AnimationTrack& t = clip_->tracks[i];
  s.sampled = true;
  s.sampledAt = clipTime;
  s.aloneMade = false;
  s.posedMade = false;
  if (s.onlyAxis >= 0) {
    const auto a = static_cast<std::size_t>(s.onlyAxis);
    const float v = s.onlyCurve->Evaluate(clipTime, cursors[a]);
    s.sample = Vec3{0, 0, 0};
    s.sample[static_cast<int>(a)] = v;
    // What EulerSkippingZeros makes of it: the one turn, the others being the identity.
    if (s.turns) s.sampleRotation = glm::angleAxis(v * kDeg2Rad, kUnitAxes[a]);
    return;
  }
  s.sample = Vec3{s.zero[0] ? 0.0f : t.x.Evaluate(clipTime, cursors[0]),
                  s.zero[1] ? 0.0f : t.y.Evaluate(clipTime, cursors[1]),
                  s.zero[2] ? 0.0f : t.z.Evaluate(clipTime, cursors[2])};
  if (s.turns) s.sampleRotation = EulerSkippingZeros(s.sample, s.zero);
}

const Quat& ClipSampler::Pose(const Track& s, std::size_t i, float clipTime, const Quat& rest,
                              Cursors& cursors) const {
  if (!s.constant && !(s.sampled && s.sampledAt == clipTime)) Take(s, i, clipTime, cursors);
  if (!s.aloneMade) {
    // The track all its bone's turn at full weight, made a rotation as a pose's End makes it.
    s.alone = AloneTurn(s.turn());
    s.aloneMade = true;
  }
  if (!s.posedMade || !SameBits(s.posedRest, rest)) {
    s.posedRest = rest;
    s.posed = glm::normalize(rest * s.alone);
    s.posedMade = true;
  }
  return s.posed;
}

}  // namespace dd
