#pragma once
// Math conventions of the game world: y up, z forward, x right. Rotations are quaternions;
// euler angles are degrees applied z first, then x, then y (q = qy * qx * qz), and reading them
// back gives each angle in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline const Vec3 kVec3Zero{0, 0, 0};
inline const Vec3 kVec3One{1, 1, 1};
inline const Vec3 kVec3Up{0, 1, 0};
inline const Vec3 kVec3Forward{0, 0, 1};
inline const Vec3 kVec3Right{1, 0, 0};
inline const Quat kQuatIdentity{1, 0, 0, 0};

// Angle in degrees brought into [0, 360).
float Repeat360(float degrees);
// Shortest signed difference from `current` to `target` in degrees, in [-180, 180].
float DeltaAngle(float current, float target);

Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles (degrees) of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward (+z) looks along `forward` with `up` as near to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVec3Up);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation, taking the shorter way round.
Quat Nlerp(const Quat& a, const Quat& b, float t);
float QuatAngle(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

// Critically damped smoothing toward `target`: `velocity` is the caller's rate state, `smoothTime`
// roughly the time to reach the target, `maxSpeed` limits the rate (infinity for none).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime);

}  // namespace dd
