/*
 * Implements the angle, rotation and smoothing helpers, taking and giving degrees and converting
 * to radians around the trigonometry. Euler and EulerAngles are a pair that must keep the same
 * axis order, and RotateTowards sizes its step with QuatAngle. Nothing is kept between calls: the
 * smoothing state is the velocity the caller passes in, and the vector SmoothDamp runs the scalar
 * one on each axis, so the speed limit holds per axis too.
 */
#include "engine/core/Math.h"

namespace dd {

float Repeat360(float d) {
  float r = std::fmod(d, 360.0f);
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
  if (r < 0.0f) r += 360.0f;
  // fmod of a tiny negative can round to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float DeltaAngle(float current, float target) {
  float d = Repeat360(target - current);
  // From 10 to 350 the wrapped difference is 340, which becomes -20. An exact half turn stays
  // +180.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3{0, 0, 1});
  // The rightmost factor acts first. EulerAngles reads its matrix on the same order, so the two
  // must change together.
  return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
  // M = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float m12 = m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN. As asin covers only -90 to 90,
  // other pitches come back as an equal rotation in other angles: (100, 0, 0) reads as (80, 180,
  // 180).
  const float sx = Clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: y and z turn about the same axis; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return kQuatIdentity;
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector perpendicular to forward will do.
    r = glm::cross(std::fabs(f.y) < 0.99f ? kVec3Up : kVec3Right, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  // The columns are where the x, y and z axes end up, so forward must be the third.
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const float d = glm::dot(a, b);
  // b and -b are the same rotation; a negative dot means b as given would blend the long way
  // round.
  const Quat bb = d < 0.0f ? -b : b;
  Quat r{a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
         a.z + (bb.z - a.z) * t};
  return glm::normalize(r);
}

float QuatAngle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Below roughly 0.16 degrees the answer is exactly zero, which RotateTowards tests for before
  // dividing by it.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = QuatAngle(from, to);
  if (angle == 0.0f) return to;
  // Turning 90 degrees with a limit of 30 gives a fraction of 1/3; the cap at 1 stops at the
  // target.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  // With a negative maxDelta the first test fails even at distance zero; the second then prevents
  // a division by zero.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), the decay over this step.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  // At maxSpeed 10 and smoothTime 0.5 the spring sees a distance of at most 5, which bounds the
  // rate. The working target is then moved to match.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the original target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    // Here out equals original, so the velocity becomes zero; the test only avoids dividing by a
    // zero dt.
    velocity = dt > 0.0f ? (out - original) / dt : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, dt),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, dt)};
}

}  // namespace dd
