/*
 * Runs the player and the rival into hurdles, a loose obstacle, fix ramps, an extinguisher and a
 * fashion house, and checks who is affected and when. The advert tests start the simulated
 * services first; whether they also call WaitForAdverts decides between the "not available" path
 * and the rewarded one. Frames() advances the services and the world together, so waiting for a
 * reward is a matter of running frames. RunTo moves the transform itself, so a halt is read from
 * the TempStop flag and not from where the runner ends up.
 */
#include "game/appearance/BodyManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/track/FashionHouse.h"
#include "game/track/FireExtinguisher.h"
#include "game/track/Hit.h"
#include "game/track/Hurdle.h"
#include "game/track/RewardedFix.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class HazardTest : public TrackWorld {};

TEST_F(HazardTest, HurdlesByTypeAndRunner) {
  struct Case {
    const char* path;
    bool isPlayer;
    bool stumbles;
    bool dirty;
  };
  // The kill hurdle is checked for the absence of the stumble's effects, for both runners.
  const Case cases[] = {
      {"track/hurdle_stumble", true, true, true},
      {"track/hurdle_stumble", false, true,
       false},  // the rival smells, but only the player is dirty
      {"track/hurdle_kill", true, false, false},
      {"track/hurdle_kill", false, false, false},
  };
  float z = 5;
  for (const Case& c : cases) {
    PlayerManager* runner = c.isPlayer ? player : rival;
    // Both runners come up twice, so traces of the first hurdle have to be cleared. The animator
    // is disabled and does not consume triggers: the player's "Stumble" from the first case would
    // still be set in the third, which expects none.
    runner->IsDirty = false;
    runner->StinkyCloudsFX->gameObject().SetActive(false);
    runner->_Anim->ResetTrigger("Stumble");
    runner->_Anim->SetBool("IsSmelly", false);
    SceneObject* hurdle = Place(c.path, z);
    RunTo(runner, 0, z + 1.5f);
    const std::string what = std::string(c.path) + (c.isPlayer ? " / player" : " / rival");
    EXPECT_EQ(TriggerSet(runner, "Stumble"), c.stumbles) << what;
    EXPECT_EQ(runner->StinkyCloudsFX->gameObject().activeSelf(), c.stumbles) << what;
    EXPECT_EQ(runner->_Anim->GetBool("IsSmelly"), c.stumbles) << what;
    EXPECT_EQ(runner->IsDirty, c.dirty) << what;
    hurdle->SetActive(false);  // out of the way of the next case's runner
    z += 5;
  }
}

TEST_F(HazardTest, TheObstacleIsPushedOnlyByThePlayer) {
  SceneObject* rig = Place("track/knock_over", 8);
  SceneObject* obstacle = rig->Find("Obstacle");
  Hit* hit = obstacle->GetComponent<Hit>();
  // The rival goes first, while the obstacle is still a trigger; after the player's hit it is
  // solid and soon gone.
  RunTo(rival, 0, 10);
  EXPECT_TRUE(hit->_collider->isTrigger()) << "the rival runs through it";
  const Rigidbody* waiting = obstacle->GetComponent<Rigidbody>();
  ASSERT_NE(waiting, nullptr) << "made with the obstacle";
  EXPECT_FALSE(waiting->isActiveAndEnabled()) << "and switched off until the hit";
  EXPECT_NEAR(obstacle->transform().position().z, 8.0f, 1e-5f);

  // Steps of 0.25 from -3 bring the player to 7.75, the first stop at or past 7.6, so the player
  // ends in contact with the obstacle and not beyond it.
  RunTo(player, 0, 7.6f);
  Frames();
  ASSERT_FALSE(hit->_collider->isTrigger()) << "the player's touch makes it solid";
  Rigidbody* rb = obstacle->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(hit->rb.get(), rb);
  EXPECT_TRUE(rb->isActiveAndEnabled());
  Seconds(1.0);
  EXPECT_GT(obstacle->transform().position().z, 8.3f) << "knocked forward";
  EXPECT_GT(obstacle->transform().position().y, -0.3f) << "the floor under it holds it";
  EXPECT_TRUE(obstacle->activeSelf());
  // 1.0 s and 1.1 s make 2.1 s since the hit, just over the 2 s limit, while the check before this
  // wait shows the obstacle still there after the first second.
  Seconds(1.1);
  EXPECT_FALSE(obstacle->activeSelf()) << "gone 2 s after the hit";
}

TEST_F(HazardTest, AFreeRampFixesThePlayerOnceWithoutHaltingForAnAdvert) {
  player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f);
  RewardedFix* ramp = PlaceWith<RewardedFix>("track/doll_fix_ramp", 6);
  ASSERT_NE(ramp, nullptr);
  // Lets the ramp's kDressDelay run out before the player arrives.
  Seconds(RewardedFix::kDressDelay + 0.1);
  // The player stops at 5.25. Its collider reaches 0.4 ahead, to 5.65, which is enough to touch
  // the ramp placed at 6.
  RunTo(player, 0, 5.2f);
  Frames();
  EXPECT_FALSE(ramp->gameObject().activeSelf()) << "used up";
  EXPECT_TRUE(player->CloudBurstFX->gameObject().activeSelf());
  EXPECT_TRUE(player->MovementManager->TempStop) << "the happy dance holds the player";
  Seconds(1.0);
  EXPECT_TRUE(player->BodyManager->_Left_Arm.IsNormal) << "the body is fixed";
  // With the second already waited this makes 5.5 s, past the release at 5 s.
  Seconds(4.5);
  EXPECT_FALSE(player->MovementManager->TempStop) << "released 5 s after the fix";
}

TEST_F(HazardTest, ARewardedRampWithoutAnAdvertLetsThePlayerGoUnfixedAndCannotBeRetried) {
  StartAdverts();  // the networks have nothing loaded yet
  player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f);
  RewardedFix* ramp = PlaceWith<RewardedFix>("track/doll_fix_ramp_rewarded", 6);
  RunTo(player, 0, 5.2f);
  Frames();
  EXPECT_EQ(LastToast(), "Video Not Available!");
  EXPECT_FALSE(player->MovementManager->TempStop) << "the overlay lets the player run on";
  // The disabled collider is what rules out a second try, since the ramp object itself stays
  // active.
  EXPECT_FALSE(ramp->col->enabled());
  EXPECT_TRUE(ramp->gameObject().activeSelf());
  // Longer than both the second in which the free ramp's fix shows and the 5 s until its release,
  // so a late fix would be caught here.
  Seconds(6);
  EXPECT_FALSE(player->BodyManager->_Left_Arm.IsNormal) << "never fixed";
  EXPECT_FALSE(player->CloudBurstFX->gameObject().activeSelf());
  EXPECT_TRUE(Events("GameData").empty());
}

TEST_F(HazardTest, ARewardedRampHaltsThePlayerAndFixesOnTheReward) {
  StartAdverts();
  WaitForAdverts();
  RewardedFix* ramp = PlaceWith<RewardedFix>("track/doll_fix_ramp_rewarded", 6);
  player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f);
  RunTo(player, 0, 5.2f);
  Frames();
  EXPECT_TRUE(player->MovementManager->TempStop) << "halted while the advert is offered";
  EXPECT_TRUE(panel->Panel->gameObject().activeSelf());
  // At most 500 frames of 0.02 s, which is 10 s. The loop ends early once the ramp goes inactive,
  // and the assertion after it tells a reward from a timeout.
  for (int i = 0; i < 500 && ramp->gameObject().activeSelf(); ++i) Frames();
  ASSERT_FALSE(ramp->gameObject().activeSelf()) << "the reward came";
  EXPECT_EQ(AnalyticsManager::PlacementName, "Ramp_Doll_Fix");
  const auto events = Events("GameData");
  ASSERT_FALSE(events.empty());
  // Events lists the oldest first, so back() is the event sent last.
  EXPECT_EQ(events.back(), R"({"LVL_1":"Ramp_Doll_Fix"})");
}

TEST_F(HazardTest, TheExtinguisherIsOfferedAgainUntilItsRewardComes) {
  StartAdverts();
  player->BodyManager->IsOnFire = true;
  FireExtinguisher* ext = PlaceWith<FireExtinguisher>("track/fire_extinguisher", 6);
  RunTo(player, 0, 7.5f);
  EXPECT_EQ(LastToast(), "Video Not Available!");
  EXPECT_TRUE(ext->gameObject().activeSelf());
  // Back round and through again, now with an advert loaded: offered again, and paid.
  WaitForAdverts();
  // Contact has to end before it can begin again: the player is put back to z 2, clear of the
  // extinguisher at 6, and two frames let physics notice. The jump back is also needed because
  // RunTo does not move a runner already at its target.
  player->transform().SetPosition({0, 0, 2});
  Frames(2);
  RunTo(player, 0, 7.5f);
  for (int i = 0; i < 500 && ext->gameObject().activeSelf(); ++i) Frames();
  EXPECT_FALSE(ext->gameObject().activeSelf());
  EXPECT_FALSE(player->BodyManager->IsOnFire);
  EXPECT_EQ(AnalyticsManager::PlacementName, "Ramp_FireExtinguisher");
  const auto events = Events("GameData");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), R"({"LVL_1":"Ramp_FireExtinguisher"})");
}

TEST_F(HazardTest, TheFashionHouseOffersAFullFixWithoutHaltingThePlayer) {
  StartAdverts();
  WaitForAdverts();
  FashionHouse* house = PlaceWith<FashionHouse>("track/fashion_house", 6);
  ASSERT_NE(house, nullptr);
  player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f);
  // Set explicitly, so that the check after the run speaks about the house alone.
  player->MovementManager->TempStop = false;
  RunTo(player, 0, 7.5f);
  EXPECT_FALSE(player->MovementManager->TempStop) << "no overlay, no halt";
  EXPECT_EQ(AnalyticsManager::PlacementName, "Fashion_House_Doll_Fix");
  // The house stays active after the reward, so the loop watches its advert icon instead of the
  // object.
  for (int i = 0; i < 500 && house->AdIcon->activeSelf(); ++i) Frames();
  EXPECT_FALSE(house->AdIcon->activeSelf());
  // The fix is not expected at the moment of the reward; it gets a second to show, as with the
  // free ramp.
  Seconds(1.0);
  EXPECT_TRUE(player->BodyManager->_Left_Arm.IsNormal) << "fixed";
  EXPECT_TRUE(house->gameObject().activeSelf()) << "the house stays on the track";
  const auto events = Events("GameData");
  ASSERT_FALSE(events.empty());
  // The event carries a shorter name than the placement checked above; for the ramp and the
  // extinguisher the two are the same.
  EXPECT_EQ(events.back(), R"({"LVL_1":"Fashion_House"})");
}

}  // namespace
}  // namespace dd::game
