#include <cmath>

#include "engine/animation/Animator.h"
#include "tests/game/idle/IdleFixture.h"

namespace dd::game {
namespace {

using IdleMovementTest = IdleFixture;

// The view looks north (+z) from behind the walker, so the joystick's up is +z and right is +x.
TEST_F(IdleMovementTest, AnyDeflectionWalksAtFullSpeedInTheJoysticksDirection) {
  struct Case {
    Vec2 stick;
    Vec3 heading;
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{0.5f, 0.0f}, {1, 0, 0}},
      {{0.0f, 0.3f}, {0, 0, 1}},
      {{-0.2f, -0.2f}, {-d, 0, -d}},
      {{1.0f, 1.0f}, {d, 0, d}},
  };
  BootIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << ", " << c.stick.y);
    PlaceWalker({0, 0, -6});
    Joystick(c.stick.x, c.stick.y);
    Run(0.2);
    const Vec3 v = Body().velocity();
    EXPECT_NEAR(glm::length(v), 4.0f, 1e-4f);
    EXPECT_NEAR(v.x / 4.0f, c.heading.x, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z / 4.0f, c.heading.z, 1e-4f);
    Joystick(0, 0);
    Run(0.1);
  }
}

TEST_F(IdleMovementTest, ReleasingTheJoystickStopsAtOnceAndKeepsTheHeading) {
  BootIdle();
  Joystick(1, 0);
  Run(1.5);  // long enough to have turned to face +x
  EXPECT_GT(Find("Walker")->transform().forward().x, 0.99f);
  EXPECT_FLOAT_EQ(Find("Walker/Doll")->GetComponent<Animator>()->GetFloat("Speed"), 4.0f);
  Joystick(0, 0);
  Run(2 * dt);  // at least one physics step
  EXPECT_EQ(Body().velocity(), Vec3(0.0f));
  const Quat heading = Body().rotation();
  const Vec3 where = Body().position();
  Run(1);
  EXPECT_EQ(Body().velocity(), Vec3(0.0f));
  EXPECT_NEAR(glm::length(Body().position() - where), 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(Body().rotation(), heading)), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Find("Walker/Doll")->GetComponent<Animator>()->GetFloat("Speed"), 0.0f);
}

TEST_F(IdleMovementTest, WallsStopTheWalker) {
  BootIdle();
  // Toward the east wall, whose inner face is at x = 8, then the south wall (z = -10).
  struct Case {
    Vec3 from;
    Vec2 stick;
  };
  const Case cases[] = {{{5, 0, -6}, {1, 0}}, {{0, 0, -7}, {0, -1}}};
  for (const Case& c : cases) {
    PlaceWalker(c.from);
    Joystick(c.stick.x, c.stick.y);
    Run(3);
    const Vec3 p = Body().position();
    EXPECT_LT(p.x, 8.0f - 0.3f);
    EXPECT_GT(p.z, -10.0f + 0.3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // Pushing on, it goes nowhere.
    Run(0.5);
    EXPECT_NEAR(glm::length(Body().position() - p), 0.0f, 0.05f);
    Joystick(0, 0);
    Run(0.1);
  }
}

// The walker is on the doll rig, so the dolls' controller finds every bone its clips move.
TEST_F(IdleMovementTest, TheWalkersDollIsOnTheDollRig) {
  BootIdle();
  Joystick(0, 1);
  Run(1);  // idle, then the walk blended in
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no bone"), 0);
  EXPECT_EQ(Find("Walker/Doll")->GetComponent<Animator>()->CurrentStateName(), "Locomotion");
}

}  // namespace
}  // namespace dd::game
