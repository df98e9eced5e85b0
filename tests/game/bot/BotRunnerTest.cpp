// The bot plays the real game headless: it wins by steering where a careless run loses, walks
// the lost level's retry, takes the idle route when it declines on an idle level, stops a level
// that cannot end, and answers a scenario's autoplay step.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServicesConfig.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameApp.h"
#include "game/bot/BotPilot.h"
#include "game/bot/BotRunner.h"
#include "game/bot/LookJudge.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/UIManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/Gate.h"
#include "game/track/Pickable.h"
#include "game/sim/ScenarioRunner.h"
#include "game/sim/ScenarioScript.h"

namespace dd::game {
namespace {

class BotRunnerTest : public testing::Test {
 protected:
  void Boot(int visibleLevel = 1) {
    GameAppOptions o;
    o.fresh = true;
    o.dataDir = std::filesystem::temp_directory_path() / "dd-bot-test";
    o.writeServiceLogs = false;
    ServicesConfig services;
    services.seed = 7;
    services.browser.launch = BrowserLaunch::Never;
    o.services = services;
    app.reset();  // one application at a time: it binds the stored settings
    app = std::make_unique<GameApp>(std::move(o));
    if (visibleLevel > 1) {
      app->store().SetInt("VisibleLevelId", visibleLevel);
      app->store().SetInt("LevelNo", visibleLevel - 1);
    }
    ASSERT_TRUE(app->Start());
  }
  static BotOptions Options(std::uint64_t seed, double claimChance, bool careless = false) {
    BotOptions o;
    o.seed = seed;
    o.claimChance = claimChance;
    o.careless = careless;
    return o;
  }
  std::unique_ptr<GameApp> app;
};

TEST_F(BotRunnerTest, SteersThroughTheFirstLevelToAWinThatACarelessRunLoses) {
  Boot();
  LevelOutcome good;
  {
    BotRunner bot(*app, Options(3, 0.0));
    ASSERT_TRUE(bot.PlayLevel(good));
  }
  EXPECT_TRUE(good.won);
  EXPECT_EQ(good.levelNumber, 1);
  EXPECT_EQ(good.levelIndex, 0);
  EXPECT_EQ(good.character, "Girl");
  EXPECT_FALSE(good.rival);
  EXPECT_GE(good.score, good.passingScore);
  EXPECT_FALSE(good.dollFixOffered) << "the look was matched on the track";
  EXPECT_GT(good.gameSeconds, 10.0);
  EXPECT_EQ(GameData::VisibleLevelId(), 2);

  // The same level without steering: the runner goes down the middle, past the dress and the
  // shoes, and the level is lost; the bot retries and comes back to the same level.
  Boot();
  BotRunner careless(*app, Options(3, 0.5, true));
  LevelOutcome lost;
  ASSERT_TRUE(careless.PlayLevel(lost));
  EXPECT_FALSE(lost.won);
  EXPECT_LT(lost.score, lost.passingScore);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  LevelOutcome again;
  ASSERT_TRUE(careless.PlayLevel(again));
  EXPECT_EQ(again.levelNumber, 1);
}

TEST_F(BotRunnerTest, DecliningOnAnIdleLevelWalksTheIdleSceneAndComesBack) {
  // Completing level 5 makes it level 6: declining then goes through the idle scene.
  Boot(5);
  app->store().SetInt("Coins", 400);
  BotRunner bot(*app, Options(5, 0.0));
  LevelOutcome out;
  ASSERT_TRUE(bot.PlayLevel(out)) << out.hangReason;
  ASSERT_TRUE(out.won);
  EXPECT_TRUE(out.visitedIdle);
  EXPECT_FALSE(out.claimed);
  EXPECT_EQ(GameData::VisibleLevelId(), 6);
  EXPECT_LT(out.coinsAfter, 400 + out.cashEarned) << "cash was spent on an unlock zone";
  EXPECT_TRUE(bot.pilot().AtMainMenu());
}

TEST_F(BotRunnerTest, ClaimingTheMultiplierPaysFiveTimesThePickedUpCash) {
  Boot(5);
  const long before = GameData::Coins();
  BotRunner bot(*app, Options(5, 1.0));
  LevelOutcome out;
  ASSERT_TRUE(bot.PlayLevel(out)) << out.hangReason;
  ASSERT_TRUE(out.won);
  ASSERT_TRUE(out.claimed);
  EXPECT_EQ(out.multiplier, 5);
  EXPECT_FALSE(out.visitedIdle) << "a claim never leads to the idle scene";
  EXPECT_EQ(out.coinsAfter - before, out.cashEarned);
  EXPECT_GT(out.cashEarned, 0);
  EXPECT_EQ(out.cashEarned % 5, 0);
}

TEST_F(BotRunnerTest, ALevelThatCannotEndInTimeIsReportedHung) {
  Boot();
  int frames = 0;
  BotOptions options = Options(1, 0.5);
  options.levelTimeoutSeconds = 5.0;
  options.onFrame = [&frames](GameApp&) { ++frames; };
  BotRunner bot(*app, options);
  LevelOutcome out;
  EXPECT_FALSE(bot.PlayLevel(out));
  EXPECT_TRUE(out.hung);
  EXPECT_FALSE(out.hangReason.empty());
  EXPECT_EQ(frames, app->frames()) << "the hook runs before every frame";
}

TEST(BotAutoplayStep, AScenarioHandsThePlayToTheBot) {
  const ScenarioScript script = ParseScenario(nlohmann::json::parse(R"({
    "seed": 4,
    "steps": [
      {"autoplay": true},
      {"until": {"store:VisibleLevelId": 2, "scene": 1}, "timeout": 90},
      {"autoplay": false},
      {"expect": {"store:LevelNo": 1, "analytics:last": ["GameData", "{\"LVL_1\":\"Complete\"}"]}}
    ]})"), "autoplay.json");
  ScenarioOptions options;
  options.fresh = true;
  const ScenarioResult result = ScenarioRunner().Run(script, options);
  for (const StepRecord& s : result.steps) EXPECT_TRUE(s.ok) << s.kind << ": " << s.message;
  EXPECT_TRUE(result.passed);
}

}  // namespace
}  // namespace dd::game

namespace dd::game {
namespace {

// On every authored level, as it stands at the main menu: the pickups of the reference look are
// worth having, another item of a reference category is worth avoiding, and so is every enhancer
// gate (any enhanced part fails the body step).
TEST_F(BotRunnerTest, TheJudgePricesEveryAuthoredLevelsPickupsAndGatesTheWayTheJudgingDoes) {
  Boot();
  const auto atMenu = [this] {
    for (int i = 0; i < 60 * 30; ++i) {
      const GameManager* gm = GameManager::Instance;
      if (gm && gm->UI && gm->UI->MainMenu && gm->UI->MainMenu->activeInHierarchy() && gm->Levels &&
          gm->Levels->CurrentLevel && gm->Player)
        return true;
      app->Frame(1.0f / 60.0f);
    }
    return false;
  };
  ASSERT_TRUE(atMenu());
  const int levels = static_cast<int>(GameManager::Instance->Levels->AllLevels.size());
  ASSERT_GT(levels, 0);
  for (int n = 1; n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    Boot(n);
    ASSERT_TRUE(atMenu());
    Level& level = *GameManager::Instance->Levels->CurrentLevel;
    LookJudge judge;
    ASSERT_TRUE(judge.Read(level, *GameManager::Instance->Player));
    std::vector<Pickable*> pickups;
    level.gameObject().GetComponentsInChildren<Pickable>(pickups, true);
    for (const Pickable* p : pickups) {
      if (judge.itemLevel() || !p->_IsWearable) continue;
      const ItemInfo& item = p->WearableItemInfo;
      const ItemInfo* wanted = judge.Wanted(item.ItemCategory);
      if (judge.IsWantedPickup(*p)) {
        EXPECT_GE(judge.PickupValue(*p, 0.0f), 0.0f) << p->gameObject().Path();
      } else if (wanted && wanted->ItemIndex != item.ItemIndex) {
        EXPECT_LT(judge.PickupValue(*p, 0.0f), 0.0f) << p->gameObject().Path();
      }
    }
    std::vector<Gate*> gates;
    level.gameObject().GetComponentsInChildren<Gate>(gates, true);
    for (const Gate* g : gates) {
      if (!judge.itemLevel() && !g->IsColorGate && g->IsEnhancer()) {
        EXPECT_LT(judge.GateValue(*g), 0.0f) << g->gameObject().Path();
      }
    }
  }
}

// The judge keeps the stored smell it read until the settings are written again: a smell stored
// or washed off between two reads counts at the next one.
TEST_F(BotRunnerTest, TheJudgeSeesTheStoredSmellComeAndGoBetweenReads) {
  Boot();
  for (int i = 0; i < 60 * 30 && !(GameManager::Instance && GameManager::Instance->Levels &&
                                   GameManager::Instance->Levels->CurrentLevel && GameManager::Instance->Player);
       ++i)
    app->Frame(1.0f / 60.0f);
  ASSERT_TRUE(GameManager::Instance && GameManager::Instance->Levels && GameManager::Instance->Levels->CurrentLevel);
  const Level& level = *GameManager::Instance->Levels->CurrentLevel;
  PlayerManager& player = *GameManager::Instance->Player;
  ASSERT_FALSE(player.IsDirty);
  const std::string key = PlayerManager::SmellyKey(level.LevelPlayerType);
  LookJudge judge;
  const auto smelly = [&] {
    EXPECT_TRUE(judge.Read(level, player));
    return judge.WashValue() > 0.0f;
  };
  ASSERT_FALSE(smelly());
  EXPECT_FALSE(smelly()) << "an unchanged store still answers the same";
  app->store().SetInt(key, 1);
  EXPECT_TRUE(smelly()) << "a smell stored after the last read";
  EXPECT_TRUE(judge.troubled());
  app->store().SetInt("SomethingElse", 2);
  EXPECT_TRUE(smelly());
  app->store().DeleteKey(key);
  EXPECT_FALSE(smelly()) << "a smell washed off after the last read";
}

}  // namespace
}  // namespace dd::game

namespace dd::game {
namespace {

// The planner's grid pass takes eight lanes at once where the processor can: on levels with
// paint pools, a booster and an extinguisher, it plans, frame by frame, exactly what the
// four-lane pass plans.
TEST_F(BotRunnerTest, TheWideGridPassPlansExactlyWhatTheNarrowOneDoes) {
  for (const int levelNumber : {9, 20}) {
    std::vector<float> plans[2];
    LevelOutcome outcomes[2];
    for (int wide = 0; wide < 2; ++wide) {
      Boot(levelNumber);
      BotOptions o = Options(3, 0.0);
      std::vector<float>& plan = plans[wide];
      o.onFrame = [&plan](GameApp& a) {
        const TrackPlanner& p = BotPilot::Install(a.world()).planner();
        if (p.scanned()) plan.insert(plan.end(), {p.targetX(), p.targetSeconds(), p.pathWorth()});
      };
      BotRunner bot(*app, o);
      bot.pilot().planner().AllowWideVectors(wide == 1);
      ASSERT_TRUE(bot.PlayLevel(outcomes[wide])) << outcomes[wide].hangReason;
    }
    EXPECT_EQ(outcomes[0].levelNumber, levelNumber);
    EXPECT_GT(plans[0].size(), 3000u) << "level " << levelNumber;
    EXPECT_TRUE(plans[0] == plans[1]) << "level " << levelNumber;
    EXPECT_EQ(outcomes[0].score, outcomes[1].score) << "level " << levelNumber;
    EXPECT_EQ(outcomes[0].gameSeconds, outcomes[1].gameSeconds) << "level " << levelNumber;
  }
}

}  // namespace
}  // namespace dd::game
