#include <algorithm>

#include "tests/game/interface/CustomizationWorld.h"

namespace dd::game {
namespace {

class BoxRotatorTest : public CustomizationWorld {
 protected:
  void SetUp() override {
    CustomizationWorld::SetUp();
    GameData::SetEnableDollBoxCustom(true);
    level->LevelPlayerType = PlayerType::Boy;
  }
  // The panel up and dragging allowed (1.5 s after the panel asked for the camera).
  void Ready() {
    Show();
    Seconds(1.6);
    ASSERT_TRUE(rotator->AllowRotate);
  }
  static PointerEventData At(float x) {
    PointerEventData e;
    e.position = {x, 400};
    return e;
  }
  void Drag(float from, float to) {
    PointerEventData down = At(from);
    rotator->OnPointerDown(down);
    PointerEventData move = At(to);
    rotator->OnDrag(move);
  }
  // Runs frames until a physics step has taken the pending torque.
  void Step() { Frames(3); }
  float Angle() const { return boxObject->transform().localEulerAngles().y; }
  float Spin() const { return rb->angularVelocity().y; }
};

TEST_F(BoxRotatorTest, ShowingThePanelFacesTheBoxForwardAndStill) {
  boxObject->transform().SetLocalEulerAngles({0, 30, 0});
  rb->SetAngularVelocity({0, 2, 0});
  Show();
  EXPECT_NEAR(Angle(), 180.0f, 1e-3f);
  EXPECT_EQ(Spin(), 0.0f);
  EXPECT_FALSE(rotator->AllowRotate);
  EXPECT_EQ(rotator->targetObject.get(), boxObject);
}

TEST_F(BoxRotatorTest, ADragPutsATorqueOnTheBoxInProportionToItsLength) {
  Ready();
  Frames(1, 1.0f / 60.0f);
  Drag(500, 600);
  Step();
  // 100 px at RotationSpeed 6 in a 1/60 s frame: torque 10 about y; one 0.02 s step of it on a
  // unit inertia gives 0.2 rad/s.
  EXPECT_NEAR(Spin(), 0.2f, 2e-3f);
  PointerEventData up = At(600);
  rotator->OnPointerUp(up);
  rb->SetAngularVelocity({0, 0, 0});
  Frames(1, 1.0f / 60.0f);
  Drag(600, 400);  // twice as far, to the left
  Step();
  EXPECT_NEAR(Spin(), -0.4f, 4e-3f);
}

TEST_F(BoxRotatorTest, ADragWhileTheBoxIsPastItsRangeStopsItsSpin) {
  Ready();
  PointerEventData down = At(500);
  rotator->OnPointerDown(down);
  // The physics step has just carried the box past the range; the clamp has not yet run.
  boxObject->transform().SetLocalEulerAngles({0, 212, 0});
  rb->SetAngularVelocity({0, 1.5f, 0});
  PointerEventData move = At(700);
  rotator->OnDrag(move);
  EXPECT_EQ(Spin(), 0.0f);
  Step();
  EXPECT_EQ(Spin(), 0.0f);  // and no torque was added
}

TEST_F(BoxRotatorTest, DraggingStartsOnlyOneAndAHalfSecondsAfterThePanelAskedForTheCamera) {
  const Vec3 camAt = winningCam->transform().position();
  Show();
  Seconds(1.4);
  Drag(500, 650);
  Step();
  EXPECT_EQ(Spin(), 0.0f);
  EXPECT_FALSE(rotator->isDragging);
  EXPECT_EQ(winningCam->transform().parent(), nullptr);
  Seconds(0.2);
  EXPECT_TRUE(rotator->AllowRotate);
  // The winning camera now turns with the box, from where it was.
  EXPECT_EQ(winningCam->transform().parent(), &boxObject->transform());
  EXPECT_NEAR(glm::length(winningCam->transform().position() - camAt), 0.0f, 1e-4f);
}

TEST_F(BoxRotatorTest, TheBoxNeverShowsAnAngleOutsideItsRange) {
  Ready();
  rb->SetAngularVelocity({0, 6, 0});  // a hard spin
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_GE(Angle(), 149.99f);
    EXPECT_LE(Angle(), 210.01f);
  }
  // The closing swing goes from end to end and rests at each.
  rotator->ActivateAutoRotator();
  EXPECT_FALSE(rotator->AllowRotate);
  float low = 360, high = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    Frames(1);
    low = std::min(low, Angle());
    high = std::max(high, Angle());
    ASSERT_GE(Angle(), 149.99f);
    ASSERT_LE(Angle(), 210.01f);
  }
  EXPECT_NEAR(low, 150.0f, 0.01f);
  EXPECT_NEAR(high, 210.0f, 0.01f);
  // A touch during the swing stops it without starting a drag.
  PointerEventData down = At(300);
  rotator->OnPointerDown(down);
  EXPECT_FALSE(Tweens(world).IsTweening(boxObject->transform()));
  EXPECT_FALSE(rotator->isDragging);
}

}  // namespace
}  // namespace dd::game
