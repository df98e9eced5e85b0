#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace dd {
namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, ReadingsAreInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{0, 0, -10}, {0, 0, 350}},
      {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-20, 370, 5}, {340, 10, 5}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectVec(EulerAngles(Euler(c.in)), c.out);
  }
}

TEST(Euler, AppliesZThenXThenY) {
  // z first: +90 about z turns right (x) into up (y); then +90 about y leaves up as it is.
  const Quat q = Euler(0, 90, 90);
  ExpectVec(q * kVec3Right, kVec3Up);
  // And forward goes to right under a pure +90 yaw (y up, z forward, x right).
  ExpectVec(Euler(0, 90, 0) * kVec3Forward, kVec3Right);
  // Round trip through a general rotation.
  const Quat r = Euler(10, 200, 300);
  const Quat back = Euler(EulerAngles(r));
  EXPECT_LT(QuatAngle(r, back), 0.01f);
}

TEST(LookRotation, ForwardAndUp) {
  const Quat q = LookRotation({1, 0, 0});
  ExpectVec(q * kVec3Forward, {1, 0, 0});
  ExpectVec(q * kVec3Up, {0, 1, 0});
  const Quat down = LookRotation({0, -1, 0});  // degenerate up: still a valid rotation
  ExpectVec(down * kVec3Forward, {0, -1, 0});
}

TEST(Nlerp, TakesTheShortWayAndNormalises) {
  const Quat a = Euler(0, 10, 0), b = Euler(0, 350, 0);
  const Quat m = Nlerp(a, -b, 0.5f);  // -b is the same rotation on the other hemisphere
  EXPECT_NEAR(glm::length(m), 1.0f, 1e-5f);
  EXPECT_NEAR(EulerAngles(m).y, 0.0f, 0.05f);
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndNoSpeedLimit) {
  float x = 0, v = 0;
  for (int i = 0; i < 50; ++i) x = SmoothDamp(x, 10.0f, v, 0.1f, kInfinity, 0.02f);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // One step of a critically damped spring from rest: the known closed form.
  float y = 0, w = 0;
  y = SmoothDamp(y, 1.0f, w, 0.1f, kInfinity, 0.02f);
  const float omega = 20.0f, t = omega * 0.02f;
  const float e = 1.0f / (1 + t + 0.48f * t * t + 0.235f * t * t * t);
  EXPECT_NEAR(y, 1.0f - (1.0f + t) * e, 1e-6f);
  // A target behind never makes it overshoot back.
  float z = 0, u = 5.0f;
  z = SmoothDamp(z, 0.001f, u, 0.1f, kInfinity, 0.02f);
  EXPECT_LE(z, 0.001f + 1e-7f);
}

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
  const AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(lin.Evaluate(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(lin.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(lin.Evaluate(5.0f), 4.0f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3
  AnimationCurve three({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  EXPECT_NEAR(three.Evaluate(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(three.Evaluate(1.5f), 0.5f, 1e-6f);
}

// The cursor only shortens the key search: every sample must be the very value the plain
// search gives, however time moves between samples.
TEST(AnimationCurve, TheKeptKeyGivesTheSameSamplesForwardBackAndAcrossJumps) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<const char*, AnimationCurve>> curves = {
      {"two keys", AnimationCurve::Linear(0, 0, 1, 3)},
      {"six keys", AnimationCurve({{0, 1, 0, 2}, {0.1f, 2, 1, 1}, {0.25f, -1, 0, 0}, {0.4f, 0, 3, 3},
                                   {0.5f, 5, 0, 0}, {0.6f, 1, -2, -2}})},
      {"a stepped key", AnimationCurve({{0, 0, 0, inf}, {0.5f, 1, inf, 0}, {1, 2, 0, 0}})},
      {"two keys at one time", AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.5f, 4, 0, 0}, {1, 2, 0, 0}})},
      // On the first key the curve holds -0 itself; the Hermite sum there would give +0.
      {"a first key of -0", AnimationCurve({{0, -0.0f, 0, 0}, {0.25f, 1, 0, 0}, {0.6f, -0.0f, 0, 0}})},
  };
  const std::vector<std::pair<const char*, std::vector<float>>> walks = {
      {"forward by frames, looping", [] {
         std::vector<float> t;
         for (int i = 0; i < 200; ++i) t.push_back(std::fmod(static_cast<float>(i) / 60.0f, 0.6f));
         return t;
       }()},
      {"jumps both ways and outside the keys", {0.55f, 0.05f, 0.3f, -1.0f, 0.45f, 2.0f, 0.5f, 0.1f, 0.5f, 0.0f, 0.6f}},
      {"onto the keys from just beside them", {0.05f, 0.0f, 0.2f, 0.25f, 0.26f, 0.25f, 0.45f, 0.5f, 0.4f, 0.1f, 0.01f, 0.0f}},
  };
  for (const auto& [curveName, curve] : curves)
    for (const auto& [walkName, times] : walks) {
      SCOPED_TRACE(std::string(curveName) + ", " + walkName);
      int cursor = -7;  // any start will do
      for (const float t : times) {
        const float plain = curve.Evaluate(t), kept = curve.Evaluate(t, cursor);
        EXPECT_EQ(std::memcmp(&plain, &kept, sizeof plain), 0) << "at " << t << ": " << plain << " vs " << kept;
      }
    }
}

TEST(Color, GameEqualityIsSquaredDistanceBelowTiny) {
  EXPECT_EQ(Color(1, 0, 0, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(Color(1, 0, 0, 1), Color(1.000001f, 0, 0, 1));
  EXPECT_NE(Color(1, 0, 0, 1), Color(1.001f, 0, 0, 1));
  EXPECT_NE(Color(1, 1, 1, 1), Color(1, 1, 1, 0.99f));
}

TEST(Random, SeededAndWithinRanges) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 3);
    EXPECT_EQ(x, b.Range(0, 3));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 3);
    if (x != c.Range(0, 3)) differs = true;
    const float f = a.Range(-1.0f, 1.0f);
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5);  // empty range answers its bottom
}

}  // namespace
}  // namespace dd
