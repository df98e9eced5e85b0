/*
 * Checks how finger drags and track bounds become the runner's heading and motion. Tests build a
 * runner with known speed and width, feed it pointer events, advance frames and read back both the
 * intermediate steering values and the final transform. Drags are measured and turned into
 * steering in physics steps, while the position advances in each frame, so the number and length
 * of frames are part of what the tests assert.
 */
#include "game/runner/PlayerMovement.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "tests/game/runner/RunnerWorld.h"

namespace dd::game {
namespace {

class PlayerMovementTest : public RunnerWorld {
 protected:
  // A runner on a track 6 units wide around x = 0, released at `x`, its curve doubling the speed.
  PlayerMovement& Runner(float x = 0.0f) {
    world->BeginBuild();
    SceneObject* obj = world->CreateObject("Runner");
    obj->transform().SetPosition({x, 0.5f, 0});
    movement = obj->AddComponent<PlayerMovement>();
    movement->ForwordSpeed = 5;
    movement->MoveBehavior = AnimationCurve::Constant(0, 1, 2);
    movement->CenterPoint = 0;
    movement->RampWidth = 3;
    world->EndBuild();
    // Init leaves the runner halted, so TempStop is cleared only afterwards; without that it would
    // neither steer nor move.
    movement->Init();
    movement->TempStop = false;
    Frames();
    return *movement;
  }
  Vec3 Position() const { return movement->transform().position(); }
  // Measured as a signed difference from 0, so a 10 degree turn to the left reads as -10 and not
  // 350.
  float Yaw() const { return DeltaAngle(0.0f, EulerAngles(movement->transform().localRotation()).y); }
  // A finger that swipes `pixels` to the right every step for `steps` steps.
  void Swipe(float pixels, int steps) {
    // A move is measured one frame after the frame that applies it. The finger is still down on
    // return, so a test that needs it lifted must queue Up itself.
    Down(540, 800);
    Frames();
    float x = 540;
    for (int i = 0; i < steps; ++i) {
      x += pixels;
      MoveTo(x, 800);
      Frames();
    }
    Frames();  // the step that measures the last move
  }

  PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, InitHaltsTheRunnerAtItsPresentHeight) {
  world->BeginBuild();
  SceneObject* obj = world->CreateObject("Runner");
  obj->transform().SetLocalPosition({0, 0.75f, 0});
  auto* m = obj->AddComponent<PlayerMovement>();
  world->EndBuild();
  // Built without Runner(), which would already have cleared the halt being checked here.
  EXPECT_TRUE(m->TempStop);
  EXPECT_EQ(m->TurnSpeed, 50);
  EXPECT_EQ(m->TurnAngle, 30);
  m->Init();
  EXPECT_TRUE(m->TempStop);
  EXPECT_TRUE(m->CanMoveForword);
  EXPECT_TRUE(m->CanMoveHorizontal);
  EXPECT_TRUE(m->CanCameraFollow);
  EXPECT_FLOAT_EQ(m->desireHight, 0.75f);
}

TEST_F(PlayerMovementTest, WithTheFingerUpTheRunnerSettlesStraightAhead) {
  Runner();
  EXPECT_FLOAT_EQ(movement->minWidth, -3);
  EXPECT_FLOAT_EQ(movement->maxWidth, 3);
  Swipe(30, 10);
  ASSERT_GT(movement->DesireMoveDir.x, 0.5f);
  ASSERT_GT(Yaw(), 1.0f);
  // Lifts where the swipe ended, 540 + 10 * 30 = 840, so the release adds no drag of its own.
  Up(840, 800);
  Frames(150);
  EXPECT_NEAR(movement->DesireMoveDir.x, 0.0f, 1e-3f);
  EXPECT_NEAR(Yaw(), 0.0f, 0.05f);
  // Forward at ForwordSpeed times the curve's value at 1, every frame, whatever the finger did.
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.z, 10.0f);
  const float z = Position().z;
  Frames(10);
  EXPECT_NEAR(Position().z - z, 10.0f * 10 * kStep, 1e-4f);
  EXPECT_FLOAT_EQ(Position().y, 0.5f);
}

TEST_F(PlayerMovementTest, SidewaysSpeedIsTheCriticallyDampedDrag) {
  Runner();
  Down(540, 800);
  Frames();
  MoveTo(756, 800);  // a fifth of the screen width in one step
  Frames(2);
  // 216 of 1080 pixels is 0.2 of the width, times the TurnSpeed of 50. Exactly one step has
  // measured the drag, so a single SmoothDamp from rest must reproduce both the speed and its
  // stored rate.
  const float target = kStep * (0.2f * 50) * 70;
  float rate = 0;
  const float expected = SmoothDamp(0.0f, target, rate, 0.1f, kInfinity, kStep);
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.x, expected);
  EXPECT_FLOAT_EQ(movement->DesireTempVelocity, rate);
  // So fast a swipe holds the heading: 0.2 of the screen turns it by 10 degrees.
  EXPECT_FLOAT_EQ(movement->DesireAngle.y, 10.0f);
  // The body does not snap to the 10 degree heading; one frame blends only 5 * kStep of the way
  // towards it.
  const Quat turned = Nlerp(kQuatIdentity, Euler(0, 10, 0), 5 * kStep);
  EXPECT_NEAR(Yaw(), DeltaAngle(0.0f, EulerAngles(turned).y), 1e-3f);
}

TEST_F(PlayerMovementTest, AtTheCentreEachSideAllowsTwoThirdsOfTheTurn) {
  struct Case {
    float pixelsPerStep;
    float expectedAngle;
  };
  for (const Case c : {Case{1080, 20}, Case{-1080, -20}}) {
    Runner(0.0f);
    // At 50 degrees per screen width a full-width drag asks for 50, beyond the limit. The cap is
    // TurnAngle times the side's share: 30 * 2/3 = 20.
    Swipe(c.pixelsPerStep, 1);
    EXPECT_NEAR(movement->_MinValue, 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(movement->_MaxValue, 2.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(movement->DesireAngle.y, c.expectedAngle) << c.pixelsPerStep;
    Up(540, 800);
    Frames();
    // The world is reused by the next case, so this runner goes before another is built.
    world->Destroy(&movement->gameObject());
    Frames();
  }
}

TEST_F(PlayerMovementTest, AtTheEdgeNoTurnOutwardAndTheRunnerStaysInside) {
  Runner(3.0f);
  // The runner starts on maxWidth and is dragged further right for 20 steps, so any outward drift
  // would show in x.
  Swipe(200, 20);
  EXPECT_FLOAT_EQ(movement->_MaxValue, 0.0f);
  EXPECT_LE(movement->DesireAngle.y, 0.0f);
  EXPECT_FLOAT_EQ(Position().x, 3.0f);
  EXPECT_GT(Position().z, 0.0f);
}

TEST_F(PlayerMovementTest, WithoutSidewaysSteeringTheRunnerGoesStraight) {
  // Off centre, so that a pull back to the middle would be noticed as well.
  Runner(1.0f);
  movement->CanMoveHorizontal = false;
  Swipe(150, 20);
  EXPECT_FLOAT_EQ(movement->DesireAngle.y, 0.0f);
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.x, 0.0f);
  EXPECT_FLOAT_EQ(Position().x, 1.0f);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
  EXPECT_GT(Position().z, 0.0f);
}

TEST_F(PlayerMovementTest, AHaltedRunnerNeitherSteersNorMoves) {
  Runner(0.5f);
  movement->TempStop = true;
  const Vec3 before = Position();
  Swipe(150, 20);
  EXPECT_EQ(Position(), before);
  EXPECT_FLOAT_EQ(movement->DesireAngle.y, 0.0f);
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.x, 0.0f);
}

TEST_F(PlayerMovementTest, SteeringWaitsForAPhysicsStepMovementDoesNot) {
  Runner();
  Down(540, 800);
  Frames();
  MoveTo(756, 800);
  Frames();
  // Half-step frames: only every second one has a physics step, the first of them none.
  Vec3 before = Position();
  // No physics step falls in this frame: the pending drag is not yet steering, but forward travel
  // covers half a step's distance.
  world->Frame(kStep / 2);
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.x, 0.0f);
  EXPECT_NEAR(Position().z - before.z, 10.0f * kStep / 2, 1e-5f);
  world->Frame(kStep / 2);
  const float dx = movement->DesireMoveDir.x;
  ASSERT_GT(dx, 0.0f);
  before = Position();
  // Again without a physics step: the sideways speed found in the last one is kept and applied for
  // this frame's time.
  world->Frame(kStep / 2);
  EXPECT_FLOAT_EQ(movement->DesireMoveDir.x, dx);
  EXPECT_NEAR(Position().x - before.x, dx * kStep / 2, 1e-5f);
}

TEST_F(PlayerMovementTest, ASlowDownHalvesTheSpeedAndThenRestoresIt) {
  Runner();
  movement->TempSpeed = 5;
  movement->SlowTimer = 0.5f;
  // The first frame already moves a fifth of the way at rate 5.
  Frames();
  // The slowed speed is half of 5, a drop of 2.5, and one frame covers kStep * 5 of that drop.
  EXPECT_FLOAT_EQ(movement->ForwordSpeed, 5.0f - 2.5f * (kStep * 5));
  Frames(14);
  EXPECT_FLOAT_EQ(movement->ForwordSpeed, 2.5f);
  // Stops while the speed is still climbing, which shows that the return is gradual and that the
  // timer ends at exactly 0.
  Frames(11);  // the timer has run out: back at rate 8
  EXPECT_FLOAT_EQ(movement->SlowTimer, 0.0f);
  EXPECT_LT(movement->ForwordSpeed, 5.0f);
  Frames(8);
  EXPECT_FLOAT_EQ(movement->ForwordSpeed, 5.0f);
}

TEST_F(PlayerMovementTest, ATrackWithoutWidthPinsTheRunnerWithoutFailing) {
  Runner(0.0f);
  movement->RampWidth = 0;
  // Runner() has already set the bounds to -3 and 3, so they are zeroed along with the width. A
  // division by this width could yield NaN, which would fail the comparisons below.
  movement->minWidth = movement->maxWidth = 0;
  Swipe(200, 5);
  EXPECT_FLOAT_EQ(movement->DesireAngle.y, 0.0f);
  EXPECT_FLOAT_EQ(Position().x, 0.0f);
  EXPECT_FALSE(std::isnan(Position().z));
}

}  // namespace
}  // namespace dd::game
