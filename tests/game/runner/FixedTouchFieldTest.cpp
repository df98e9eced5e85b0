#include "game/runner/FixedTouchField.h"

#include "engine/scene/SceneObject.h"
#include "tests/game/runner/RunnerWorld.h"

namespace dd::game {
namespace {

using FixedTouchFieldTest = RunnerWorld;

TEST_F(FixedTouchFieldTest, AFingerHeldStillMeasuresNothingAfterItsFirstStep) {
  Frames();
  Down(540, 800);
  Frames();
  ASSERT_TRUE(FixedTouchField::Pressed);
  EXPECT_EQ(field->PointerOld, Vec2(540, 800));
  for (int i = 0; i < 5; ++i) {
    Frames();
    EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0)) << "step " << i;
  }
}

TEST_F(FixedTouchFieldTest, ATenthOfTheScreenWidthInOneStepIsATenth) {
  Down(540, 800);
  Frames();
  MoveTo(648, 800);
  Frames(2);  // the move is applied in the first frame, measured in the second's step
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(108, 0));
  EXPECT_FLOAT_EQ(FixedTouchField::NormTouchDist().x, 0.1f);
  EXPECT_FLOAT_EQ(FixedTouchField::NormTouchDist().y, 0.0f);
  // The next step measures from where the finger is now.
  Frames();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));

  MoveTo(648, 992);
  Up(648, 992);
  Frames(2);
  EXPECT_FALSE(FixedTouchField::Pressed);
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));
}

TEST_F(FixedTouchFieldTest, LiftingTheFingerMeasuresNothingAtTheNextStep) {
  Down(540, 800);
  Frames();
  MoveTo(700, 800);
  Up(700, 800);
  Frames();
  EXPECT_FALSE(FixedTouchField::Pressed);
  Frames();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));
}

TEST_F(FixedTouchFieldTest, WithoutFollowingThePointerItMeasuresFromThePress) {
  field->isChangeInPos = false;
  Down(540, 800);
  Frames();
  MoveTo(600, 800);
  Frames(2);
  MoveTo(660, 780);
  Frames(2);
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(120, -20));
  EXPECT_EQ(field->PointerOld, Vec2(540, 800));
}

TEST_F(FixedTouchFieldTest, TouchesAreRefusedWhileTouchIsBlocked) {
  // The rival preview blocks touch: a finger going down then cannot start the run.
  FixedTouchField::AllowTouch = false;
  Down(540, 800);
  Frames();
  EXPECT_FALSE(FixedTouchField::Pressed);
  Up(540, 800);
  Frames();

  // A finger already down stays down through a lift while touch is blocked.
  FixedTouchField::AllowTouch = true;
  Down(540, 800);
  Frames();
  ASSERT_TRUE(FixedTouchField::Pressed);
  FixedTouchField::AllowTouch = false;
  Up(540, 800);
  Frames();
  EXPECT_TRUE(FixedTouchField::Pressed);
}

TEST_F(FixedTouchFieldTest, DisablingTheFieldReleasesTheFinger) {
  Down(540, 800);
  Frames();
  ASSERT_TRUE(FixedTouchField::Pressed);
  field->SetEnabled(false);
  EXPECT_FALSE(FixedTouchField::Pressed);
}

TEST_F(FixedTouchFieldTest, TheHintShowsWhileNoFingerIsDown) {
  world->BeginBuild();
  SceneObject* hint = world->CreateObject("Hint");
  world->EndBuild();
  field->Help = hint;
  Down(540, 800);
  Frames();
  EXPECT_FALSE(hint->activeSelf());
  Up(540, 800);
  Frames();
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(FixedTouchFieldTest, ANewSceneStartsWithTouchAllowedAndOnlyOneFingerCounting) {
  FixedTouchField::AllowTouch = false;
  Make(1080, 1920);  // the field of a freshly built scene
  EXPECT_TRUE(FixedTouchField::AllowTouch);
  EXPECT_FALSE(FixedTouchField::Pressed);
  Frames();
  EXPECT_FALSE(input->multiTouchEnabled());
}

}  // namespace
}  // namespace dd::game
