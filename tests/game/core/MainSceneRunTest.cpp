#include "engine/content/Inspector.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/UIManager.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {
namespace {

using MainSceneRunTest = GameFixture;

// From the loading bar through a played and completed level to the next one.
TEST_F(MainSceneRunTest, LoadingPlayCompleteAndNextLevel) {
  Boot();
  ReachMainScene();
  GameManager& gm = *GameManager::Instance;
  ASSERT_TRUE(gm.Levels->CurrentLevel);
  EXPECT_EQ(gm.Levels->CurrentLevel->gameObject().name, "Level_1");
  EXPECT_TRUE(Active("Canvas/MainMenu"));
  EXPECT_FALSE(Active("Canvas/Gameplay"));
  EXPECT_EQ(gm.UI->CurrentLevelText->text, "Day 1");
  EXPECT_EQ(gm.UI->CashText->text, "0");
  EXPECT_EQ(gm.UI->TargetText->text, gm.Levels->CurrentLevel->TargetText);
  EXPECT_FALSE(Active("Canvas/MainMenu/OpenIdleBtn"));
  EXPECT_TRUE(gm.UI->_BuildReference);
  // The paths scenario scripts read start from the game's singletons.
  EXPECT_EQ(Inspector::Read(app->world(), "GameManager.UI.CurrentLevelText.text").value, "Day 1");
  EXPECT_EQ(Inspector::Read(app->world(), "GameManager.Player.MovementManager.ForwordSpeed").value,
            8.0);

  Press("Canvas/MainMenu/PlayButton");
  Run(0.1);
  EXPECT_TRUE(Active("Canvas/Gameplay"));
  EXPECT_FALSE(Active("Canvas/MainMenu"));
  // No rival on the first level: the hint stays hidden after play.
  EXPECT_FALSE(Active("Canvas/Gameplay/SwipeTutorial"));

  gm.LevelStart();
  EXPECT_TRUE(Active("Canvas/RetryBtn"));
  EXPECT_FALSE(Active("Canvas/SettingsBtn"));
  EXPECT_TRUE(Active("Canvas/CashDisplay"));
  GameData::AddCoins(30);
  GameData::Temp_Coins += 30;

  gm.LevelComplete();
  EXPECT_EQ(GameData::VisibleLevelId(), 2);
  EXPECT_EQ(GameData::LevelNo(), 1);
  EXPECT_FALSE(Active("Canvas/MainMenu"));
  EXPECT_FALSE(Active("Canvas/Gameplay"));
  Run(3.9);
  EXPECT_FALSE(Active("Canvas/LevelCompletePanel"));
  Run(0.2);
  ASSERT_TRUE(Active("Canvas/LevelCompletePanel"));
  EXPECT_EQ(GameData::Temp_Coins, 30);

  // Declining the multiplied cash (offered 3 s after the panel) keeps the run's cash; the next
  // level loads once the declined coins have flown.
  Run(3.1);
  Press("Canvas/LevelCompletePanel/Multiplier/NoThanksButton");
  Run(2.8);
  ASSERT_TRUE(GameManager::Instance);
  GameManager& next = *GameManager::Instance;
  EXPECT_EQ(next.Levels->CurrentLevel->gameObject().name, "Level_2");
  EXPECT_EQ(next.UI->CurrentLevelText->text, "Day 2");
  EXPECT_EQ(next.UI->CashText->text, "30");
  EXPECT_EQ(GameData::Temp_Coins, 0);

  KeyValueStore& store = app->store();
  EXPECT_EQ(store.GetInt("VisibleLevelId"), 2);
  EXPECT_EQ(store.GetInt("LevelNo"), 1);
  EXPECT_EQ(store.GetInt("LastLevelNo"), 1);
  EXPECT_EQ(store.GetInt("Coins"), 30);
  EXPECT_EQ(store.GetInt("FirstLaunch"), 1);
  EXPECT_EQ(store.GetInt("PrivacyPolicy"), 1);
  EXPECT_EQ(Events("GameData"),
            (std::vector<std::string>{R"({"LVL_1":"Start"})", R"({"LVL_1":"Complete"})"}));
  bool version = false;
  for (const auto& body : Events("Monetization"))
    version = version || body == R"({"Version":{"4.1.0":"October 01, 2024"}})";
  EXPECT_TRUE(version);
}

}  // namespace
}  // namespace dd::game
