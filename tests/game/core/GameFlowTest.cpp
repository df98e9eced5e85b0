/*
 * Plays the whole headless game and checks what a level change, a failure, an advert or a device
 * setting does to it. A typical test plants stored numbers through Boot's callback, before the
 * loading scene starts, steps simulated time to the main scene, then calls the game manager or
 * presses buttons. Results are read from GameData, the active scene objects, the analytics events
 * and the advert counters. Tables that boot once per row reset the app at the end of the row.
 * After a level reload GameManager::Instance has to be read again, because the new scene has a new
 * manager.
 */
#include "engine/render/CameraSetup.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "game/core/GameData.h"
#include "game/core/SceneFader.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/FixedTouchField.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {
namespace {

using GameFlowTest = GameFixture;

// Writes the raw keys, bypassing GameData. The visible number counts from 1 and levelNo from 0, so
// the first level is (1, 0). Mind the order: remaining comes before last.
void Numbers(KeyValueStore& s, int visible, int levelNo, int remaining = 0, int last = 0) {
  s.SetInt("VisibleLevelId", visible);
  s.SetInt("LevelNo", levelNo);
  s.SetInt("LvlsRemaining", remaining);
  s.SetInt("LastLevelNo", last);
}

TEST_F(GameFlowTest, RestartShowsTheInterstitialFromLevelTwoOnAndRetryNever) {
  struct Case {
    int visible;
    bool failed;
    const char* event;
    int interstitials;
  };
  // A plain restart is free of adverts on level 1 and costs one interstitial on levels 2 and 3.
  // The last row repeats level 2 after a failure, where the retry shows none.
  const Case cases[] = {
      {1, false, "InGame_Restart", 0},
      {2, false, "InGame_Restart", 1},
      {3, false, "InGame_Restart", 1},
      {2, true, "Level_Retry", 0},
  };
  for (const Case& c : cases) {
    Boot([&](KeyValueStore& s) { Numbers(s, c.visible, c.visible - 1); });
    ReachMainScene();
    Run(6);  // the networks have an interstitial by now
    ASSERT_TRUE(AdsManager::Instance->HasInterstitial());
    // Kept only to compare addresses after the reload; it must not be dereferenced once the
    // restart has run.
    GameManager* before = GameManager::Instance;
    if (c.failed) GameManager::Instance->LevelFail();
    GameManager::Instance->LevelRestart(c.failed);
    Run(3);
    EXPECT_EQ(app->services().AdvertsShown(AdKind::Interstitial), c.interstitials) << c.visible;
    const std::string level = "LVL_" + std::to_string(c.visible);
    const auto events = Events("GameData");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "{\"" + level + "\":\"" + c.event + "\"}") << c.visible;
    if (c.failed) {
      // Failing sends its own event before the retry does, so the last two are Fail and then
      // Level_Retry.
      ASSERT_GE(events.size(), 2u);
      EXPECT_EQ(events[events.size() - 2], "{\"" + level + "\":\"Fail\"}");
    }
    // The same level again, numbers untouched, in a new load of the scene.
    EXPECT_NE(GameManager::Instance, before);
    EXPECT_EQ(GameData::VisibleLevelId(), c.visible);
    EXPECT_EQ(GameData::LevelNo(), c.visible - 1);
    app.reset();
  }
}

TEST_F(GameFlowTest, CompletingAdvancesTheNumbersAndShortensARun) {
  struct Case {
    int visible, levelNo, remaining, last;
    int visibleAfter, levelNoAfter, remainingAfter;
  };
  // Both level numbers go up by one in each row. The remaining count drops only inside a run: 2
  // becomes 1, while 0 stays 0 and does not turn negative.
  const Case cases[] = {
      {1, 0, 0, 0, 2, 1, 0},
      {3, 2, 0, 1, 4, 3, 0},
      {7, 1, 2, 1, 8, 2, 1},  // inside a random run: one level of it is done
  };
  for (const Case& c : cases) {
    Boot([&](KeyValueStore& s) { Numbers(s, c.visible, c.levelNo, c.remaining, c.last); });
    ReachMainScene();
    GameManager::Instance->LevelComplete();
    EXPECT_EQ(GameData::VisibleLevelId(), c.visibleAfter);
    EXPECT_EQ(GameData::LevelNo(), c.levelNoAfter);
    EXPECT_EQ(GameData::LvlsRemaining(), c.remainingAfter);
    EXPECT_EQ(Events("GameData").back(),
              "{\"LVL_" + std::to_string(c.visible) + "\":\"Complete\"}");
    app.reset();
  }
}

TEST_F(GameFlowTest, TheHeadsUpDisplayFollowsTheStoredNumbers) {
  struct Case {
    int visible, coins;
    const char* day;
    const char* cash;
    bool idleButton;
  };
  // The idle button is absent on day 5 and present on day 6, which fixes its threshold. The last
  // row takes the largest int to show that cash is printed in full, without separators.
  const Case cases[] = {
      {1, 0, "Day 1", "0", false},
      {5, 1234567, "Day 5", "1234567", false},
      {6, 7, "Day 6", "7", true},
      {123, 2147483647, "Day 123", "2147483647", true},
  };
  for (const Case& c : cases) {
    Boot([&](KeyValueStore& s) {
      // The index cycles through 0, 1 and 2, so day 123 gives 122 % 3 = 2. Above day 3 one
      // remaining level is stored, as if a run were under way.
      Numbers(s, c.visible, (c.visible - 1) % 3, c.visible > 3 ? 1 : 0);
      s.SetInt("Coins", c.coins);
    });
    ReachMainScene();
    const UIManager& ui = *GameManager::Instance->UI;
    EXPECT_EQ(ui.CurrentLevelText->text, c.day);
    EXPECT_EQ(ui.CashText->text, c.cash);
    EXPECT_EQ(Active("Canvas/MainMenu/OpenIdleBtn"), c.idleButton) << c.visible;
    // The cash counter shows only once the run starts.
    EXPECT_FALSE(Active("Canvas/CashDisplay"));
    app.reset();
  }
}

TEST_F(GameFlowTest, ReviewPromptsDependOnTheLevelAndTheStoredRating) {
  struct Case {
    int visible, rating, hasRated;
    bool panelOffered;  // the in-game rating panel (here straight to the store's sheet)
    int sheets;
  };
  // Level 2 offers the panel unless the player has already rated, and here that offer also opens a
  // sheet. On levels 5 and 9 a sheet opens without the panel, given a stored rating of at least 4:
  // rating 3 on level 5 gets none. Level 3 gets nothing even with rating 5.
  const Case cases[] = {
      {1, 0, 0, false, 0}, {2, 0, 0, true, 1}, {2, 0, 1, false, 0}, {3, 5, 0, false, 0},
      {5, 3, 0, false, 0}, {5, 4, 0, false, 1}, {9, 5, 0, false, 1},
  };
  for (const Case& c : cases) {
    Boot([&](KeyValueStore& s) {
      Numbers(s, c.visible, (c.visible - 1) % 3, c.visible > 3 ? 1 : 0);
      s.SetInt("Rating", c.rating);
      s.SetInt("HasRated", c.hasRated);
    });
    ReachMainScene();
    Run(2);
    EXPECT_EQ(AdsManager::Instance->InAppReview->flag, c.panelOffered) << c.visible;
    EXPECT_EQ(app->services().Review().SheetsShown(), c.sheets)
        << "level " << c.visible << ", rating " << c.rating;
    app.reset();
  }
}

TEST_F(GameFlowTest, TheBannerIsAskedForTwoSecondsIntoEachLoadOfTheMainScene) {
  Boot();
  ReachMainScene();
  // This reference is used again after the restart, so the test relies on the adverts manager
  // outliving the scene.
  AdsManager& ads = *AdsManager::Instance;
  EXPECT_FALSE(ads.BannerStatus);
  // The checks at 1.9 s and 2.1 s close in on the two-second delay from both sides.
  Run(1.9);
  EXPECT_FALSE(ads.BannerStatus);
  Run(0.2);
  EXPECT_TRUE(ads.BannerStatus);
  // Hiding the banner first makes the later checks meaningful: the status can only turn true again
  // if the reloaded scene asks for it.
  ads.HideBanner();
  GameManager::Instance->LevelRestart(false);
  Run(1.9);
  EXPECT_FALSE(ads.BannerStatus);
  Run(0.2);
  EXPECT_TRUE(ads.BannerStatus);
}

TEST_F(GameFlowTest, FailingShowsTheFailPanelAndKeepsTheNumbers) {
  Boot([](KeyValueStore& s) { Numbers(s, 4, 2, 2, 1); });
  ReachMainScene();
  GameManager::Instance->LevelFail();
  EXPECT_TRUE(Active("Canvas/LevelFailPanel"));
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_4":"Fail"})");
  EXPECT_EQ(GameData::VisibleLevelId(), 4);
  EXPECT_EQ(GameData::LevelNo(), 2);
  EXPECT_EQ(GameData::LvlsRemaining(), 2);
  Press("Canvas/LevelFailPanel/RetryButton");
  Run(0.1);
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_4":"Level_Retry"})");
  // Object names count from 1, so the kept index 2 is Level_3, although the player sees day 4.
  EXPECT_EQ(GameManager::Instance->Levels->CurrentLevel->gameObject().name, "Level_3");
  EXPECT_EQ(GameData::LvlsRemaining(), 2);
}

TEST_F(GameFlowTest, SkippingForARewardedAdvertAdvancesWithoutACompletion) {
  // Past the authored days, in the last day of the run that starts at index 5.
  Boot([](KeyValueStore& s) { Numbers(s, 22, 5, 1, 5); });
  ReachMainScene();
  Run(8);  // a rewarded advert is loaded by now
  ASSERT_TRUE(AdsManager::Instance->HasRewarded());
  // The skip button sits on the gameplay panel, which is hidden until play is pressed.
  Press("Canvas/MainMenu/PlayButton");
  Press("Canvas/Gameplay/SkipButton");
  Run(4);
  // The skip ended the run, so the reload drew another one, starting elsewhere.
  EXPECT_EQ(GameData::VisibleLevelId(), 23);
  // The skip lowers the remaining count from 1 to 0, and a new run may not start where the last
  // one did, at 5.
  EXPECT_NE(GameData::LevelNo(), 5);
  EXPECT_EQ(GameData::LastLevelNo(), GameData::LevelNo());
  // Looks up the length of the run that starts at the drawn index. If no run started there it
  // would stay 0 and the comparison below would fail.
  int drawnCount = 0;
  for (const RandomLevel& run : GameManager::Instance->Levels->randomLevels)
    if (run.index == GameData::LevelNo()) drawnCount = run.levelCount;
  EXPECT_EQ(GameData::LvlsRemaining(), drawnCount) << "a fresh run keeps all its days";
  for (const auto& body : Events("GameData")) EXPECT_EQ(body.find("Complete"), std::string::npos);
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_EQ(GameManager::Instance->UI->CurrentLevelText->text, "Day 23");
}

TEST_F(GameFlowTest, APanelNumberPastTheLastHidesEveryMainPanel) {
  Boot();
  ReachMainScene();
  // Four panels are checked below; a number that matches none of them must leave them all off.
  GameManager::Instance->UI->SwitchPanel(static_cast<Panel>(7));
  for (const char* p : {"Canvas/MainMenu", "Canvas/Gameplay", "Canvas/LevelCompletePanel",
                        "Canvas/LevelFailPanel"})
    EXPECT_FALSE(Active(p)) << p;
}

TEST_F(GameFlowTest, TheRivalPreviewBlocksTouchForThreeSecondsOnRivalLevelsOnly) {
  struct Case {
    int levelNo;
    bool rival;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    Boot([&](KeyValueStore& s) { Numbers(s, c.levelNo + 1, c.levelNo); });
    ReachMainScene();
    GameManager& gm = *GameManager::Instance;
    EXPECT_EQ(gm.AI->gameObject().activeSelf(), c.rival);
    // On a rival level touch is already blocked in the menu, before play is pressed.
    EXPECT_EQ(FixedTouchField::AllowTouch, !c.rival);
    EXPECT_EQ(gm.FollowCam->activeSelf(), !c.rival);
    EXPECT_EQ(gm.AIPreviewCam->activeSelf(), c.rival);
    const Vec3 rivalHome{2, 0, 0};
    Press("Canvas/MainMenu/PlayButton");
    // At 2.1 s the cameras have swapped back but touch is still blocked on a rival level; at 3.1 s
    // it is free. Without a rival both were in their final state from the start.
    Run(2.1);
    EXPECT_TRUE(gm.FollowCam->activeSelf());
    EXPECT_FALSE(gm.AIPreviewCam->activeSelf());
    EXPECT_EQ(FixedTouchField::AllowTouch, !c.rival);
    Run(1.0);
    EXPECT_TRUE(FixedTouchField::AllowTouch);
    // The hint returns only when the preview ran.
    EXPECT_EQ(Active("Canvas/Gameplay/SwipeTutorial"), c.rival);
    if (c.rival) {
      EXPECT_FLOAT_EQ(gm.AI->transform().localPosition().x, rivalHome.x);
    }
    app.reset();
  }
}

TEST_F(GameFlowTest, TheEnvironmentFollowsThePlayTypeAndTheDevicesMemory) {
  struct Case {
    int levelNo;
    int memoryMB;
    const char* active;  // the one environment switched on, or none
  };
  // Exactly 2048 MB already counts as low memory. Then index 2 gets the fake surfing scene and the
  // rows with index 0 or 1 get no environment, while 4096 MB gets the full one.
  const Case cases[] = {
      {0, 4096, "Environment/Env_1"}, {1, 4096, "Environment/Env_2"},
      {2, 4096, "Environment/Surfing"}, {2, 2048, "Environment/FakeSurfing"},
      {0, 2048, nullptr}, {1, 1024, nullptr},
  };
  for (const Case& c : cases) {
    GameAppOptions options = Options();
    options.device.systemMemoryMB = c.memoryMB;
    Boot([&](KeyValueStore& s) { Numbers(s, c.levelNo + 1, c.levelNo); }, options);
    ReachMainScene();
    for (const char* e : {"Environment/Env_1", "Environment/Env_2", "Environment/Surfing",
                          "Environment/FakeSurfing"})
      EXPECT_EQ(Active(e), c.active && std::string(e) == c.active)
          << e << " at level index " << c.levelNo << ", " << c.memoryMB << " MB";
    // Behind the main menu a low-memory device switches the 3D view off.
    EXPECT_EQ(Active("Main Camera"), c.memoryMB > 2048);
    app.reset();
  }
}

TEST_F(GameFlowTest, CustomisationStepsOpenByLevelAndNeverClose) {
  struct Case {
    int visible;
    bool dollBox, jewellery, pose;
  };
  // The first rows showing each step open are level 3 for the doll box, 6 for jewellery and 9 for
  // the pose.
  const Case cases[] = {
      {1, false, false, false}, {2, false, false, false}, {3, true, false, false},
      {5, true, false, false},  {6, true, true, false},   {8, true, true, false},
      {9, true, true, true},    {2, true, true, true},  // a lower number later: still open
  };
  // Booted once for the whole table, since each row depends on the flags the earlier rows left in
  // the store.
  Boot();
  ReachMainScene();
  for (const Case& c : cases) {
    GameData::SetVisibleLevelId(c.visible);
    // Init evaluates the steps for the number just set, which spares a scene reload per row.
    GameManager::Instance->Levels->CurrentLevel->Init();
    EXPECT_EQ(GameData::EnableDollBoxCustom(), c.dollBox) << c.visible;
    EXPECT_EQ(GameData::EnableJeweleryCustom(), c.jewellery) << c.visible;
    EXPECT_EQ(GameData::EnablePoseCustom(), c.pose) << c.visible;
  }
}

}  // namespace
}  // namespace dd::game

namespace dd::game {
namespace {

float FadeAlpha() { return SceneFader::Instance->fadeImage->color().a; }

TEST_F(GameFlowTest, EverySceneChangeFadesFromBlackAndOneFaderServesThemAll) {
  Boot();
  Run(1.0 / 60.0);
  ASSERT_NE(SceneFader::Instance, nullptr) << "the loading scene brings the fader";
  ReachMainScene();
  int faders = 0;
  // Only root objects are counted. The total must stay 1 after the change from the loading scene
  // to the main one, not grow with each scene.
  for (SceneObject* r : app->world().roots()) faders += r->GetComponent<SceneFader>() != nullptr;
  EXPECT_EQ(faders, 1);
  for (int load = 0; load < 2; ++load) {
    EXPECT_GT(FadeAlpha(), 0.9f) << "load " << load;
    // Half the darkness is gone after 0.5 s and all of it after 1.05 s, in line with an even fade
    // of about one second.
    Run(0.5);
    EXPECT_NEAR(FadeAlpha(), 0.5f, 0.05f);
    Run(0.55);
    EXPECT_LE(FadeAlpha(), 0.0f);
    GameManager::Instance->LevelRestart(true);
    // Two single frames let the reload happen while the new fade has barely begun, so the next
    // pass still finds alpha above 0.9.
    Run(1.0 / 60.0);
    Run(1.0 / 60.0);
  }
}

}  // namespace
}  // namespace dd::game
