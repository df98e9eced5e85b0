#pragma once
// A small world with a tween system, stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace dd::testing_tween {

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() : tweens(InstallTweens(world)) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  Transform& Make(const char* name = "o", const Vec3& position = {0, 0, 0}) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(position);
    return o->transform();
  }

  World world;
  TweenSystem& tweens;
  std::vector<std::string> log;
};

inline void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same orientation (a quaternion and its negation are one rotation).
inline void ExpectRotation(const Quat& a, const Quat& b, float degrees = 0.05f) {
  EXPECT_LT(QuatAngle(a, b), degrees) << "angle " << QuatAngle(a, b);
}

}  // namespace dd::testing_tween
