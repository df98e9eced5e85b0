/*
 * Turns button presses into level flow: opening play, reloading the scene, restarting, skipping
 * for an advert, or going to the idle scene. A skip passes through the advert panel to OnRewarded,
 * which advances the saved counters and then reloads. The game manager and advert panel must exist
 * when their buttons are pressed, while the rating buttons do nothing without their instance.
 */
#include "game/interface/ButtonsManager.h"

#include <limits>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelsManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AppRating.h"

namespace dd::game {

void ButtonsManager::ReloadActiveScene() {
  world().scenes().LoadScene(world().scenes().activeSceneIndex());
}

void ButtonsManager::BUTTON_Play() {
  PlayButtonClick();
  GameManager& gm = *GameManager::Instance;
  gm.UI->SwitchPanel(Panel::GamePlay);
  gm.UI->SwipeTutorial->SetActive(false);
  gm.Levels->ShowAIPreview([] {
    // The preview ends later, when the game manager may be gone, so the instance is looked up
    // again rather than captured.
    if (GameManager::Instance) GameManager::Instance->UI->SwipeTutorial->SetActive(true);
  });
}

void ButtonsManager::BUTTON_NextLevel() {
  PlayButtonClick();
  ReloadActiveScene();
}

void ButtonsManager::BUTTON_Skip() {
  PlayButtonClick();
  Ref<ButtonsManager> self(this);
  AdLoadingPanel::Instance->ShowRewarded(
      [self] {
        if (self) self->OnRewarded();
      },
      "Level_Skipped");
}

void ButtonsManager::OnRewarded() {
  // Guarded so that the remaining count never drops below zero here.
  if (GameData::LvlsRemaining() > 0) GameData::SetLvlsRemaining(GameData::LvlsRemaining() - 1);
  // A damaged store may hold the largest number already; the count stops there.
  const auto next = [](std::int32_t n) {
    return n < std::numeric_limits<std::int32_t>::max() ? n + 1 : n;
  };
  GameData::SetVisibleLevelId(next(GameData::VisibleLevelId()));
  GameData::SetLevelNo(next(GameData::LevelNo()));
  // Loaded last, so the new scene starts from the advanced numbers.
  ReloadActiveScene();
}

void ButtonsManager::BUTTON_Retry() {
  PlayButtonClick();
  GameManager::Instance->LevelRestart(true);
}

void ButtonsManager::BUTTON_Restart() {
  PlayButtonClick();
  // No completion action is passed: the restart below follows at once instead of waiting for the
  // advert to report back.
  AdLoadingPanel::Instance->ShowInterstitial("InGame_Restart", nullptr);
  GameManager::Instance->LevelRestart(false);
}

void ButtonsManager::BUTTON_RateUs() {
  if (AppRating::instance) AppRating::instance->RateAndReview();
}

void ButtonsManager::BUTTON_InitRateUs() {
  if (AppRating::instance) AppRating::instance->Init();
}

void ButtonsManager::BUTTON_OpenIdle() { world().scenes().LoadScene(kIdleScene); }

}  // namespace dd::game
