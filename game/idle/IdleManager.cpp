/*
 * Runs a visit from its first frame, which resets the interface, to the button that loads the main
 * scene. In between, the first DisableTutorial call hides the hint and starts the sequence that
 * reveals the leave button. Other components reach the manager through Instance, which is cleared
 * when its owner is destroyed.
 */
#include "game/idle/IdleManager.h"

#include <string>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/feedback/SoundManager.h"
#include "game/monetisation/AnalyticsManager.h"

namespace dd::game {

void IdleManager::Fields(FieldVisitor& f) {
  f("CoinsText", CoinsText);
  f("LeaveButton", LeaveButton);
  f("Tutorial", Tutorial);
  f("isTutorialDisabled", isTutorialDisabled);
}

void IdleManager::OnCreate() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void IdleManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void IdleManager::OnFirstFrame() {
  if (Instance != this) return;  // a second manager on its way out
  ReportVisit("Idle Start");
  LeaveButton->SetActive(false);
  Tutorial->SetActive(true);
  // Overrides a true value from content, with which DisableTutorial would return early and the
  // leave button would never appear.
  isTutorialDisabled = false;
  UpdateCoins();
}

void IdleManager::UpdateCoins() { CoinsText->text = std::to_string(GameData::Coins()); }

void IdleManager::DisableTutorial() {
  // The walker calls this every frame the pointer is held, so without the guard each frame would
  // start another wait.
  if (isTutorialDisabled) return;
  isTutorialDisabled = true;
  Tutorial->SetActive(false);
  StartSequence(ShowLeaveButton());
}

Sequence IdleManager::ShowLeaveButton() {
  co_await wait;
  LeaveButton->SetActive(true);
  Transform& t = LeaveButton->transform();
  // Starts from nothing so that the tween has a size to grow from.
  t.SetLocalScale(Vec3(0.0f));
  Tweens(world()).Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBack);
}

void IdleManager::LoadMainScene() {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::ButtonClick, 1.0f);
  ReportVisit("Idle End");
  world().scenes().LoadScene(kMainScene);
}

// Only a visit that followed a completed level is reported, under the level just completed.
void IdleManager::ReportVisit(const char* eventName) const {
  if (!GameData::SendIdleEvents) return;
  // A visible level id of 8 reports as LVL_7.
  const std::string level = "LVL_" + std::to_string(GameData::VisibleLevelId() - 1);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {level, eventName});
}

}  // namespace dd::game
