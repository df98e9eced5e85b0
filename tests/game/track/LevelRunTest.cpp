// The first level played through its track: the objects it is assembled from react to the
// real runner as it steers from lane to lane, and the doll checker hands over to the ending.
#include "engine/ui/Text.h"
#include "game/appearance/Wearable.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/ending/ComparisonManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/UIManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/DollChecker.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {
namespace {

class LevelRunTest : public GameFixture {
 protected:
  PlayerManager& player() { return *GameManager::Instance->Player; }
  Level& level() { return *GameManager::Instance->Levels->CurrentLevel; }
  const Wearable& Worn(WearableCategory c) {
    return *player().WearableManager->ImprovedManager->Worn(c);
  }
  // Runs on until the player's z passes `z`, steering into lane `x` (the finger's work).
  void RunInLane(float x, float z) {
    for (int i = 0; i < 60 * 20 && player().transform().position().z < z; ++i) {
      Transform& t = player().transform();
      const Vec3 p = t.localPosition();
      t.SetLocalPosition({x, p.y, p.z});
      app->Frame(1.0f / 60.0f);
    }
    ASSERT_GE(player().transform().position().z, z);
  }
};

TEST_F(LevelRunTest, TheFirstLevelsTrackDressesThePlayerAndTheCheckerPassesHer) {
  Boot();
  ReachMainScene();
  ASSERT_EQ(level().gameObject().name, "Level_1");
  DollChecker* checker = level().Ending->DollChecker.get();
  ASSERT_NE(checker, nullptr);
  Press("Canvas/MainMenu/PlayButton");
  Run(0.1);
  player().StartMoving();  // the first touch

  RunInLane(-1.5f, 22);  // through the pink dress; the blue one is on the other lane
  RunInLane(1.5f, 29);   // out of the hurdle's lane while the dress flies onto the doll
  EXPECT_EQ(Worn(WearableCategory::Dress).Info.ItemIndex, 2);
  EXPECT_EQ(Worn(WearableCategory::Dress).Info.ColorToApply, level().ItemToWear[0].ColorToApply);
  RunInLane(1.5f, 48);  // past the hurdle, through the red shoes
  EXPECT_FALSE(player().IsDirty) << "the hurdle was on the other lane";
  EXPECT_EQ(Worn(WearableCategory::Shoes).Info.ItemIndex, 1);

  RunInLane(0, 58);
  EXPECT_TRUE(checker->IsDollApproved);
  EXPECT_TRUE(checker->isMatched);
  EXPECT_FALSE(GameManager::Instance->UI->DollFixOfferPanel->gameObject().activeSelf());
  // The finish stops the player and the comparison follows.
  for (int i = 0; i < 60 * 10 && !level().Ending->isPlayerReached; ++i) app->Frame(1.0f / 60.0f);
  EXPECT_TRUE(level().Ending->isPlayerReached);
  EXPECT_FALSE(player()._IsMoving);
}

TEST_F(LevelRunTest, AHurdleLeavesThePlayerSmellyAndABareDollOpensTheFixOffer) {
  Boot();
  ReachMainScene();
  Press("Canvas/MainMenu/PlayButton");
  Run(0.1);
  player().StartMoving();
  RunInLane(-1.5f, 32);  // the pink dress, then into the hurdle on the same lane
  EXPECT_TRUE(player().IsDirty);
  RunInLane(-1.5f, 58);  // the white shoes, not the red ones
  DollFixOffer& offer = *GameManager::Instance->UI->DollFixOfferPanel;
  EXPECT_TRUE(offer.gameObject().activeSelf());
  EXPECT_EQ(offer.PopupTitleText->text, "Not Matching!");
  EXPECT_FALSE(level().Ending->DollChecker->IsDollApproved);
}

}  // namespace
}  // namespace dd::game
