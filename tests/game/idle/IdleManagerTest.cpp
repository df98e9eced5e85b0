/*
 * Plays visits to the idle scene in the whole game, from the main scene and back, and checks the
 * analytics events and the leave button. The fixture's clock advances only through Frame, so the
 * waits are exact to a frame or two. The first test compares the two ways in; the second times the
 * button from the first tap.
 */
#include <string>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelsManager.h"
#include "tests/game/idle/IdleFixture.h"

namespace dd::game {
namespace {

using IdleManagerTest = IdleFixture;

constexpr int kMainScene = 1;

// The scene index alone is not enough: the manager and its current level must exist too, and the
// order of the checks keeps a null pointer from being followed.
bool InMainScene(GameApp& app) {
  return app.world().scenes().activeSceneIndex() == kMainScene && GameManager::Instance &&
         GameManager::Instance->Levels && GameManager::Instance->Levels->CurrentLevel;
}

std::vector<std::string> IdleEvents(const std::vector<std::string>& all) {
  std::vector<std::string> out;
  for (const std::string& body : all)
    if (body.find("Idle") != std::string::npos) out.push_back(body);
  return out;
}

TEST_F(IdleManagerTest, OnlyTheRouteAfterACompletedLevelReportsTheVisit) {
  struct Case {
    const char* route;
    bool automatic;
    int visibleLevel;
    std::vector<std::string> events;
  };
  // The events name the level just completed, one below the visible level: 9 gives LVL_8.
  const Case cases[] = {
      {"idle button", false, 6, {}},
      {"after level 8", true, 9, {R"({"LVL_8":"Idle Start"})", R"({"LVL_8":"Idle End"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    Boot([&](GameApp& a) {
      a.store().SetInt("VisibleLevelId", c.visibleLevel);
      a.store().SetInt("LevelNo", 2);
    });
    ASSERT_TRUE(RunUntil([&] { return InMainScene(*app); }, 12.0));
    if (c.automatic) {
      // What the level-complete panel does when the player declines the multiplier.
      GameData::SendIdleEvents = true;
      app->world().scenes().LoadScene(kIdleScene);
    } else {
      Button* idle = Find("Canvas/MainMenu/OpenIdleBtn")->GetComponent<Button>();
      ASSERT_TRUE(idle->IsInteractable());
      idle->Click();
    }
    ASSERT_TRUE(RunUntil([&] { return IdleManager::Instance != nullptr; }, 1.0));
    Run(0.5);
    Tap();
    // Outlasts the 10 s wait that the tap started, so the leave button is up.
    Run(10.5);
    ASSERT_TRUE(Active("Canvas/LeaveButton"));
    Find("Canvas/LeaveButton")->GetComponent<Button>()->Click();
    ASSERT_TRUE(RunUntil([&] { return InMainScene(*app); }, 2.0));
    EXPECT_EQ(IdleEvents(Events("GameData")), c.events);
    EXPECT_FALSE(GameData::SendIdleEvents);  // the main scene's set-up clears it
    // Boot constructs the new game before its assignment would destroy the old one, so without
    // this reset two would exist at once.
    app.reset();
  }
}

TEST_F(IdleManagerTest, TheFirstTouchStartsTheOnlyWaitForTheLeaveButton) {
  BootIdle([](GameApp& a) { a.store().SetInt("Coins", 1234); });
  IdleManager& idle = *IdleManager::Instance;
  EXPECT_EQ(idle.CoinsText->text, "1234");
  EXPECT_TRUE(Active("Canvas/Tutorial"));
  EXPECT_FALSE(Active("Canvas/LeaveButton"));
  Run(3);  // no touch, no button
  EXPECT_FALSE(Active("Canvas/LeaveButton"));

  Tap();
  // Tap runs two frames, so this is read slightly after the touch itself; the 2 * dt tolerance
  // below covers it.
  const double touched = Now();
  EXPECT_FALSE(Active("Canvas/Tutorial"));
  EXPECT_TRUE(idle.isTutorialDisabled);
  Run(5);
  Tap();  // a later touch must not restart the wait
  ASSERT_TRUE(RunUntil([&] { return Active("Canvas/LeaveButton"); }, 12.0));
  EXPECT_NEAR(Now() - touched, 10.0, 2 * dt + 1e-4);
  // It pops in from nothing to full size.
  Transform& button = Find("Canvas/LeaveButton")->transform();
  EXPECT_LT(button.localScale().x, 0.5f);
  Run(0.6);
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
  // No second wait ends 10 s after the second touch and pops it again.
  Run(4.6);
  // About 10 + 0.6 + 4.6 = 15.2 s after the first touch, just past the point where a wait begun by
  // the tap at 5 s would end.
  EXPECT_FALSE(Tweens(app->world()).IsTweening(button));
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
}

}  // namespace
}  // namespace dd::game
