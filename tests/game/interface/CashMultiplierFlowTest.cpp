#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/interface/RewardFlowFixture.h"

namespace dd::game {
namespace {

using CashMultiplierFlowTest = RewardFlowFixture;

TEST_F(CashMultiplierFlowTest, ClaimingAtTimesThreeWatchesAnAdvertAndPaysThreeTimesTheCash) {
  BootAt(8);
  Run(5);  // a rewarded advert is loaded by now
  CompleteWith(40);
  EXPECT_EQ(Multiplier().WonCashText->text, "40");
  StopArrowAt(12);
  EXPECT_EQ(Multiplier().MultiplierCashText->text, "120");
  GameManager* before = GameManager::Instance;

  Press(kClaim);
  Run(2.5);  // the overlay's bar, the advert, the reward and ten coins on their way
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_EQ(GameData::Coins(), 40);
  Run(3);
  // 80 more than the run's own 40; the claim at level 9 stays in the main scene.
  EXPECT_EQ(app->store().GetInt("Coins"), 120);
  EXPECT_EQ(app->world().scenes().activeSceneIndex(), 1);
  EXPECT_NE(GameManager::Instance, before);
  EXPECT_FALSE(GameData::SendIdleEvents);
  EXPECT_EQ(GameManager::Instance->UI->CashText->text, "120");
}

TEST_F(CashMultiplierFlowTest, ClaimingWithoutAnAdvertKeepsTheArrowSwingingAndPaysNothing) {
  Boot([](KeyValueStore&) {}, FlowOptions());
  app->services().SetFill(AdKind::Rewarded, 0);
  ReachMainScene();
  Run(5);
  CompleteWith(30);
  Press(kClaim);
  Run(0.2);
  const auto toast = app->services().LastToast();
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->text, "Video Not Available!");
  const float z = Multiplier().Arrow->transform().localEulerAngles().z;
  Run(0.3);
  EXPECT_NE(Multiplier().Arrow->transform().localEulerAngles().z, z);
  Run(4);
  EXPECT_EQ(GameData::Coins(), 30);
  EXPECT_FALSE(Multiplier().BurstStarted());
  EXPECT_TRUE(Active("Canvas/LevelCompletePanel"));
}

TEST_F(CashMultiplierFlowTest, DecliningOnLevelSixGoesToTheIdleSceneWithThePlainCash) {
  BootAt(5, 1, 10);
  CompleteWith(20);
  // Hidden and out of reach for the first seconds.
  EXPECT_FALSE(Active(kDecline));
  Run(2.7);
  EXPECT_FALSE(Active(kDecline));
  Run(0.4);
  Press(kDecline);
  EXPECT_FALSE(Find(kClaim)->GetComponent<Button>()->IsInteractable());
  Run(2.5);
  EXPECT_EQ(app->world().scenes().activeSceneIndex(), 1);
  Run(0.5);
  EXPECT_EQ(app->world().scenes().activeSceneIndex(), 2);
  EXPECT_TRUE(GameData::SendIdleEvents);
  EXPECT_EQ(app->store().GetInt("Coins"), 30);
}

}  // namespace
}  // namespace dd::game
