#pragma once
// The whole game, headless, for the reward panels: helpers to finish the level with some cash and
// reach the level-complete panel.
#include <functional>
#include <string>

#include "engine/services/ServiceHub.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameData.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/UIManager.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {

class RewardFlowFixture : public GameFixture {
 protected:
  static GameAppOptions FlowOptions() {
    GameAppOptions o = Options();
    o.services->browser.launch = BrowserLaunch::Never;
    return o;
  }
  // Boots at `visible` (level index `levelNo`) with `coins` stored, and waits in the main menu
  // until the networks have adverts.
  void BootAt(int visible, int levelNo = 0, int coins = 0,
              const std::function<void(KeyValueStore&)>& more = {}) {
    Boot(
        [&](KeyValueStore& s) {
          s.SetInt("VisibleLevelId", visible);
          s.SetInt("LevelNo", levelNo);
          s.SetInt("Coins", coins);
          if (more) more(s);
        },
        FlowOptions());
    ReachMainScene();
  }
  // Runs the level as picked-up cash `cash`, completes it and waits for the reward panel.
  void CompleteWith(int cash) {
    GameManager& gm = *GameManager::Instance;
    gm.LevelStart();
    GameData::AddCoins(cash);
    GameData::Temp_Coins += cash;
    gm.LevelComplete();
    Run(4.1);
    ASSERT_TRUE(Active("Canvas/LevelCompletePanel"));
  }
  CashMultiplier& Multiplier() { return *GameManager::Instance->UI->CashMultiplier; }
  // Stops the gauge's arrow at `z` degrees, as if it had swung there.
  void StopArrowAt(float z) {
    CashMultiplier& cm = Multiplier();
    Tweens(app->world()).KillTweensOf(cm.Arrow->transform());
    cm.Arrow->transform().SetLocalEulerAngles({0, 0, z});
    cm.CheckForMultiplier();
  }

  static constexpr const char* kClaim = "Canvas/LevelCompletePanel/Multiplier/MultiplierButton";
  static constexpr const char* kDecline = "Canvas/LevelCompletePanel/Multiplier/NoThanksButton";
};

}  // namespace dd::game
