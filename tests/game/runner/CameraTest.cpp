/*
 * Checks how the camera rig trails the runner, and how the view is pulled back on narrow screens
 * and stepped back on request. The rig tests place a target and a CamFollow, then compare the
 * rig's position after a direct call or after a frame. The view tests put CameraSetup and
 * HightAdjust on one object, where the adjustment rewrites the setup's offset, starting from the
 * authored offset it keeps in init.
 */
#include "engine/render/CameraSetup.h"
#include "engine/scene/Transform.h"
#include "game/runner/CamFollow.h"
#include "game/runner/HightAdjust.h"
#include "tests/game/runner/RunnerWorld.h"

namespace dd::game {
namespace {

class CamFollowTest : public RunnerWorld {
 protected:
  void SetUp() override {
    RunnerWorld::SetUp();
    world->BeginBuild();
    target = world->CreateObject("Runner");
    rig = world->CreateObject("Rig")->AddComponent<CamFollow>();
    rig->Target = target;
    world->EndBuild();
    target->transform().SetPosition({3, 1, 10});
  }
  Vec3 RigPosition() const { return rig->transform().position(); }

  SceneObject* target = nullptr;
  CamFollow* rig = nullptr;
};

TEST_F(CamFollowTest, TheRigSwaysTwoThirdsAsFarAsTheRunner) {
  rig->offset = {0, 4, -6};
  // Only the sideways sum is divided by 1.5: (3 + 0) / 1.5 = 2, while height and depth take the
  // offset in full, 1 + 4 = 5 and 10 - 6 = 4.
  rig->follow();
  EXPECT_FLOAT_EQ(RigPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(RigPosition().y, 5.0f);
  EXPECT_FLOAT_EQ(RigPosition().z, 4.0f);
  EXPECT_EQ(rig->desirPos, RigPosition());
  // The sideways offset is divided with the runner's position.
  rig->offset = {1.5f, 0, 0};
  // (3 + 1.5) / 1.5 = 3; dividing the runner's x alone would give 3.5.
  rig->follow();
  EXPECT_FLOAT_EQ(RigPosition().x, 3.0f);
}

TEST_F(CamFollowTest, ASelfUpdatingRigIgnoresTheRunnersCalls) {
  rig->Auto = true;
  rig->follow();
  EXPECT_EQ(RigPosition(), Vec3(0, 0, 0));
  Frames();
  EXPECT_FLOAT_EQ(RigPosition().x, 1.5f);  // half, after the frame
  rig->ExcludeX = true;
  Frames();
  EXPECT_FLOAT_EQ(RigPosition().x, 0.6f);  // a fifth
  EXPECT_FLOAT_EQ(RigPosition().z, 10.0f);
}

TEST_F(CamFollowTest, AQuickFollowGoesHalfWayWhateverTheMode) {
  rig->Auto = false;
  Frames();
  EXPECT_EQ(RigPosition(), Vec3(0, 0, 0));  // a driven rig waits for the runner
  rig->QuickFollow();
  EXPECT_FLOAT_EQ(RigPosition().x, 1.5f);
  EXPECT_FLOAT_EQ(RigPosition().z, 10.0f);
}

class HightAdjustTest : public RunnerWorld {
 protected:
  CameraSetup& SetUpView(int width, int height) {
    Make(width, height);
    world->BeginBuild();
    SceneObject* obj = world->CreateObject("FollowCam");
    obj->transform().SetLocalEulerAngles({20, 0, 0});
    setup = obj->AddComponent<CameraSetup>();
    // Set before the frame below runs, because init must record this offset before the pull
    // changes it.
    setup->offset = {0.5f, 4, -7};
    adjust = obj->AddComponent<HightAdjust>();
    world->EndBuild();
    Frames();
    return *setup;
  }

  CameraSetup* setup = nullptr;
  HightAdjust* adjust = nullptr;
};

TEST_F(HightAdjustTest, NarrowScreensPullTheViewBack) {
  struct Case {
    int width, height;
    float pull;
  };
  // The pull is 0 from an aspect of 0.75 upwards and -1 from 0.6 downwards. For 2:3 it is -(0.75 -
  // 0.6667) / 0.15 = -0.5556.
  for (const Case c : {Case{1080, 1920, -1.0f},      // 9:16 phone
                       Case{1536, 2048, 0.0f},       // 3:4 tablet
                       Case{1200, 1800, -0.555556f},  // 2:3
                       Case{1080, 1800, -1.0f},      // 0.6: the last that steps back fully
                       Case{1920, 1080, 0.0f}}) {    // wider than 3:4 keeps the authored view
    SetUpView(c.width, c.height);
    EXPECT_NEAR(adjust->Offset.z, c.pull, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(setup->offset.z, -7.0f + c.pull, 1e-5f) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(setup->offset.x, 0.5f);
    EXPECT_FLOAT_EQ(setup->offset.y, 4.0f);
    EXPECT_EQ(adjust->init, Vec3(0.5f, 4, -7));
  }
  // The factor lands a 3:4 screen on 0 exactly, not a hair behind it.
  EXPECT_EQ(HightAdjust::AspectPullBack(1536, 2048), 0.0f);
}

TEST_F(HightAdjustTest, SteppingBackStartsFromTheAuthoredViewEachTime) {
  SetUpView(1080, 1920);
  adjust->SetpBack(2);
  Frames(20);
  // Replaces the earlier 2 steps instead of adding to them. Each step is one unit back and 3
  // degrees of tilt, so 3 steps on top of the 9:16 pull end at -11 and 29 degrees.
  adjust->SetpBack(3);
  Frames(60);
  EXPECT_NEAR(setup->offset.z, -7.0f - 1.0f - 3.0f, 1e-4f);
  EXPECT_NEAR(setup->transform().localEulerAngles().x, 20.0f + 9.0f, 1e-3f);
  adjust->SetpBack(9);  // at most 5 steps
  Frames(60);
  EXPECT_NEAR(setup->offset.z, -7.0f - 1.0f - 5.0f, 1e-4f);
  EXPECT_NEAR(setup->transform().localEulerAngles().x, 35.0f, 1e-3f);
}

}  // namespace
}  // namespace dd::game
