/*
 * Runs the two runners of the track world into jump and slide patches and checks the carry that
 * follows. A patch that catches a runner stops its movement, turns its collider off, sets an
 * animation trigger and brings it to the patch's end point in kBoostTime. The tests also cover
 * what must not happen: a second use, a reaction to something that is no runner, and a hit from a
 * hurdle under the arc.
 */
#include "game/track/Hurdle.h"
#include "game/track/JumpPatch.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class BoosterTest : public TrackWorld {
 protected:
  JumpPatch* Patch(const char* path, float z) {
    JumpPatch* p = PlaceWith<JumpPatch>(path, z);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Both halves are needed: the runner's own movement is held and its collider is off. After a
  // carry both must be undone, which the tests check as not Carried.
  static bool Carried(PlayerManager* r) {
    return r->MovementManager->TempStop && !r->PlayerCollider->enabled();
  }
};

TEST_F(BoosterTest, AJumpCarriesTheRunnerToTheEndPointWithItsColliderOff) {
  JumpPatch* patch = Patch("track/jump_patch", 5);
  const Vec3 end = patch->BoosterEndPoint->transform().position();
  // Cleared first, so that Carried can only become true through the patch.
  player->MovementManager->TempStop = false;
  RunTo(player, 0, 4.6f);
  Frames();
  ASSERT_TRUE(Carried(player));
  EXPECT_EQ(patch->player.get(), player);
  EXPECT_TRUE(TriggerSet(player, "Jump"));
  EXPECT_FALSE(patch->col->enabled()) << "the patch works once";
  Seconds(JumpPatch::kBoostTime / 2);
  EXPECT_GT(player->transform().position().y, 1.0f) << "in the air halfway";
  // The tenth of a second beyond the boost time leaves room for the landing to be handled.
  Seconds(JumpPatch::kBoostTime / 2 + 0.1);
  EXPECT_FALSE(Carried(player));
  EXPECT_TRUE(TriggerSet(player, "Walk"));
  EXPECT_NEAR(player->transform().position().z, end.z, 0.3f);
}

TEST_F(BoosterTest, ASlideMovesOnlyAlongTheTrack) {
  JumpPatch* patch = Patch("track/slide_patch", 5);
  const float endZ = patch->BoosterEndPoint->transform().position().z;
  RunTo(player, -1, 4.6f);
  Frames();
  ASSERT_TRUE(Carried(player));
  EXPECT_TRUE(TriggerSet(player, "Slide"));
  Seconds(JumpPatch::kBoostTime + 0.1);
  EXPECT_FALSE(Carried(player));
  EXPECT_NEAR(player->transform().position().z, endZ, 1e-3f);
  // The runner entered at x = -1 and leaves there: a slide changes z only, while a jump also lifts
  // the runner.
  EXPECT_NEAR(player->transform().position().x, -1.0f, 1e-4f);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 1e-4f);
}

TEST_F(BoosterTest, TheSecondRunnerAndOtherCollidersPassAUsedOrReadyPatch) {
  JumpPatch* patch = Patch("track/jump_patch", 5);
  // A crate sliding over the patch is no runner: the patch stays ready.
  SceneObject* crate = world->CreateObject("Crate");
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  crate->AddComponent<BoxCollider>();
  crate->transform().SetPosition({0, 0.5f, 3});
  // Twenty steps of 0.25 take the crate from z = 3 to z = 8, right across the patch at 5, with a
  // frame after each step so that physics can notice the contact.
  for (int i = 0; i < 20; ++i) {
    crate->transform().Translate({0, 0, 0.25f}, Space::World);
    Frames();
  }
  EXPECT_TRUE(patch->col->enabled());
  EXPECT_FALSE(patch->player);
  RunTo(rival, 0, 4.6f);
  Frames();
  ASSERT_TRUE(Carried(rival));
  // The rival has used the patch up, so the player crosses the same spot untouched and the patch
  // still refers to the rival.
  RunTo(player, 0, 6.0f);
  EXPECT_FALSE(Carried(player)) << "the second runner passes over the used patch";
  EXPECT_FALSE(TriggerSet(player, "Jump"));
  EXPECT_EQ(patch->player.get(), rival);
}

TEST_F(BoosterTest, NothingUnderTheArcReactsToTheCarriedRunner) {
  Patch("track/jump_patch", 5);
  // A stumbling hurdle right under the jump.
  Place("track/hurdle_stumble", 11);
  RunTo(player, 0, 4.6f);
  Frames();
  ASSERT_TRUE(Carried(player));
  Seconds(JumpPatch::kBoostTime + 0.1);
  EXPECT_FALSE(player->IsDirty);
  EXPECT_FALSE(player->StinkyCloudsFX->gameObject().activeSelf());
  // Back on the ground the runner is seen again.
  RunTo(player, 0, 20);
  // Checked a second time because a collider left off, or a late contact, would show only after
  // the landing.
  EXPECT_FALSE(player->IsDirty);
}

}  // namespace
}  // namespace dd::game
