#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SavingData.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/interface/CustomizationManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/DollBox.h"
#include "game/track/DollChecker.h"
#include "tests/game/ending/EndingFixture.h"

namespace dd::game {
namespace {

class EndingSequenceTest : public EndingFixture {
 protected:
  // The comparison's win, without the comparison: the runners stand on the stage (so that the
  // winner's moves do not sweep through the track) and the sequence starts.
  double Win() {
    player().transform().SetPosition(ending().JudgePoint_Player->transform().position());
    if (level().HasAI)
      rival().transform().SetPosition(ending().JudgePoint_AI->transform().position());
    Step();
    ending().StartSequence(ending().EndingSequence());
    return Now();
  }
  bool Confetti() { return ending().ConfettiFX->activeSelf(); }
  bool WinView() { return gm().WinCam->activeSelf(); }
  bool Completed(int visibleBefore) { return GameData::VisibleLevelId() == visibleBefore + 1; }
  std::string_view State() { return player()._Anim->CurrentStateName(); }
  // Approves the doll so that arrivals go straight on.
  void Approve() {
    if (ending().DollChecker && !ending().DollChecker->IsDollApproved)
      ending().DollChecker->IsDollApproved = true;
  }
};

// The winner's sequence: 0.5 pose (and the outfit saved), 4.85 back flip and packing, 7.0 level
// complete, 8.0 confetti off; all 2 s later after kicking a rival off the stage. The marks hold
// at a frame length that does not divide them too: the waits do not add up their overshoots.
TEST_F(EndingSequenceTest, RunsToItsTimeline) {
  struct Case {
    int visible;
    double offset;
    float frame;
  };
  for (const Case c : {Case{1, 0.0, kFrame}, Case{2, 2.0, kFrame}, Case{1, 0.0, 0.0233f}}) {
    SCOPED_TRACE(testing::Message() << c.visible << " at " << c.frame);
    Open(c.visible);
    frame = c.frame;
    level().IsSaveData = true;
    ending().SavingSlot = 2;
    const std::string savedKey = player().WearableManager->ImprovedManager->Slot_2->Key();
    app->store().DeleteKey(savedKey);
    const double t0 = Win();
    if (c.offset > 0) {
      Step();
      EXPECT_EQ(State(), "KickAI");
      EXPECT_EQ(rival()._Anim->CurrentStateName(), "Fall");
    }
    const double pose = RunUntil([&] { return Confetti(); }, 4);
    EXPECT_AT(pose - t0, 0.5 + c.offset);
    EXPECT_TRUE(app->store().HasKey(savedKey)) << "saved with the pose, before any customisation";
    EXPECT_EQ(State(), "Winner");
    const double packed = RunUntil([&] { return WinView(); }, 6);
    EXPECT_AT(packed - t0, 4.85 + c.offset);
    EXPECT_FALSE(gm().JudgeCam->activeSelf());
    EXPECT_EQ(ending().DollBox->Doll.get(), &player());
    EXPECT_FALSE(rival().gameObject().activeSelf());
    const double complete = RunUntil([&] { return Completed(c.visible); }, 4);
    EXPECT_AT(complete - t0, 7.0 + c.offset);
    EXPECT_TRUE(Confetti());
    const double off = RunUntil([&] { return !Confetti(); }, 3);
    EXPECT_AT(off - t0, 8.0 + c.offset);
    app.reset();
  }
}

// Jewellery is picked in the winner's pose: the sequence waits until the panel's done button
// clears CheckForJewel, then back-flips. A panel without its manager (nothing would ever clear
// the flag) must not hold the ending: it goes on as if no list were enabled.
TEST_F(EndingSequenceTest, WaitsForTheJewelleryOnlyWhenThePanelCanAnswer) {
  for (const bool withManager : {true, false}) {
    SCOPED_TRACE(withManager);
    Open(1, [](KeyValueStore& s) {  // a girl level with every list open
      s.SetInt("IsJeweleryCustomization", 1);
      s.SetInt("IsDollBoxCustomization", 1);
      s.SetInt("IsPoseCustomization", 1);
    });
    ASSERT_EQ(level().LevelPlayerType, PlayerType::Girl);
    ASSERT_TRUE(GameData::EnableJeweleryCustom());
    CustomizationManager* manager = ui().CustomizationPanel->GetComponent<CustomizationManager>();
    if (!withManager) {
      if (manager) app->world().Destroy(manager);
      Step();
    } else {
      ASSERT_NE(manager, nullptr) << "the customisation panel carries its manager";
    }
    const double t0 = Win();
    if (withManager) {
      RunFor(4.85 + 0.1);
      EXPECT_TRUE(ending().CheckForJewel);
      EXPECT_EQ(State(), "StandPose");
      RunFor(5);
      EXPECT_FALSE(WinView()) << "still posing";
      ending().CheckForJewel = false;  // the done button
      const double flip = RunUntil([&] { return WinView(); }, 1);
      EXPECT_GE(flip, 0.0);
      EXPECT_EQ(State(), "BackFlip");
    } else {
      const double packed = RunUntil([&] { return WinView(); }, 6);
      EXPECT_AT(packed - t0, 4.85);
      EXPECT_FALSE(ending().CheckForJewel);
      // Doll-box skins and poses are open too, yet the level completes at once.
      const double complete = RunUntil([&] { return Completed(1); }, 4);
      EXPECT_AT(complete - t0, 7.0);
    }
    app.reset();
  }
}

TEST_F(EndingSequenceTest, ASmellyWinnerCarriesTheSmellIntoTheNextLevel) {
  Open(1);
  player().IsDirty = true;
  app->store().DeleteKey("Girl_Smelly");
  const double t0 = Win();
  const double stored = RunUntil([&] { return app->store().HasKey("Girl_Smelly"); }, 6);
  EXPECT_AT(stored - t0, 4.85);
  EXPECT_EQ(app->store().GetInt("Girl_Smelly", 0), 1);
}

// The rival never jumps onto the stage before the player: arriving first, it waits at the finish.
TEST_F(EndingSequenceTest, ARivalArrivingFirstWaitsForThePlayer) {
  Open(2);
  Approve();
  const Vec3 rivalAtFinish = rival().transform().position();
  ending().EndingReached(true);
  RunFor(3);
  EXPECT_EQ(rival().transform().position(), rivalAtFinish);
  EXPECT_TRUE(ending().isAIReached);

  ending().EndingReached(false);
  RunFor(0.6 + 1.0 + 0.1);  // delay and flight
  const Vec3 rivalSpot = ending().JudgePoint_AI->transform().position() +
                         Vec3{0, rival().MovementManager->desireHight, 0};
  const Vec3 playerSpot = ending().JudgePoint_Player->transform().position() +
                          Vec3{0, player().MovementManager->desireHight, 0};
  EXPECT_LT(glm::distance(rival().transform().position(), rivalSpot), 1e-3f);
  EXPECT_LT(glm::distance(player().transform().position(), playerSpot), 1e-3f);
  RunFor(1);  // the turn to the camera, and the judging view
  EXPECT_NEAR(player().transform().localEulerAngles().y, 180.0f, 0.01f);
  EXPECT_NEAR(rival().transform().localEulerAngles().y, 180.0f, 0.01f);
  EXPECT_TRUE(gm().JudgeCam->activeSelf());
  EXPECT_FALSE(gm().FollowCam->activeSelf());
}

// The landing height follows the legs: up by the offset on girl and boy levels, down by it on
// baby levels, and down by only a third of it for a baby with a stretched leg.
TEST_F(EndingSequenceTest, LandsAtTheHeightTheLegsGive) {
  struct Case {
    PlayerType type;
    bool legNormal;
    float dy;  // against the stage spot, for an offset of 0.3
  };
  const Case cases[] = {{PlayerType::Girl, true, 0.3f},
                        {PlayerType::Baby, true, -0.3f},
                        {PlayerType::Baby, false, -0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.legNormal);
    Open(1);
    Approve();
    level().LevelPlayerType = c.type;
    player().MovementManager->desireHight = 0.3f;
    player().BodyManager->_Left_Leg.IsNormal = c.legNormal;
    ending().EndingReached(false);
    RunFor(0.6 + 1.0 + 0.1);
    const float stage = ending().JudgePoint_SinglePlayer->transform().position().y;
    EXPECT_NEAR(player().transform().position().y, stage + c.dy, 1e-3f);
    app.reset();
  }
}

// A doll that has not passed the checker holds the player at the finish; approval (at once, or
// after the fix offer) runs the arrival from the top.
TEST_F(EndingSequenceTest, AnUnapprovedDollWaitsForTheChecker) {
  Open(1);
  DollChecker* checker = ending().DollChecker.get();
  ASSERT_NE(checker, nullptr) << "the level names its doll checker";
  checker->IsDollApproved = false;
  const Vec3 atFinish = player().transform().position();
  ending().EndingReached(false);
  RunFor(6);
  EXPECT_FALSE(ending().isPlayerReached);
  EXPECT_EQ(player().transform().position(), atFinish);
  EXPECT_FALSE(comparison().gameObject().activeSelf());

  const double t0 = Now();
  checker->Approve();
  EXPECT_TRUE(ending().isPlayerReached);
  const double judged = RunUntil([&] { return comparison().gameObject().activeSelf(); }, 6);
  EXPECT_AT(judged - t0, 4.0);
}

}  // namespace
}  // namespace dd::game
