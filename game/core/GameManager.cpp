/*
 * Sets up the main scene on its first frame and turns a level's start, completion, failure and
 * restart into analytics events, panel changes and saved progress. Setup spawns the level first
 * and initialises player, rival and interface only if there is one. Completion moves the stored
 * level counters on, and a restart reloads the active scene, so the next setup works from whatever
 * the counters then hold.
 */
#include "game/core/GameManager.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/Panel.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/CamFollow.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void GameManager::Fields(FieldVisitor& f) {
  f("UI", UI);
  f("MovingCamera", MovingCamera);
  f("Player", Player);
  f("AI", AI);
  f("Levels", Levels);
  f("MainCamera", MainCamera);
  f("UICamera", UICamera);
  f("AIPreviewCam", AIPreviewCam);
  f("FollowCam", FollowCam);
  f("JudgeCam", JudgeCam);
  f("WinCam", WinCam);
}

void GameManager::OnCreate() { Instance = this; }

void GameManager::OnDestroy() {
  // A newer manager may already have registered itself; clearing only its own entry keeps this one
  // from wiping that out.
  if (Instance == this) Instance = nullptr;
}

void GameManager::OnFirstFrame() {
  // The sequence waits on its own, so the banner's delay does not hold up the setup below.
  StartSequence(BannerSequence());
  SetupGameManager();
}

Sequence GameManager::BannerSequence() {
  co_await Wait{2.0f};
  // Looked up after the wait, since the ads manager may have come or gone in those two seconds.
  if (AdsManager::Instance) AdsManager::Instance->ShowBanner();
}

void GameManager::SetupGameManager() {
  GameData::SendIdleEvents = false;
  // The level-complete panel shows this level's pickups only.
  GameData::Temp_Coins = 0;
  FollowCam->SetActive(true);
  Levels->Init();
  if (!Levels->CurrentLevel) {
    LogError("GameManager: no level was spawned; the main scene is left without one");
    // Player, rival and interface stay uninitialised, and the judge and win cameras keep the state
    // they had.
    return;
  }
  Player->Init();
  AI->Init();
  UI->Init();
  JudgeCam->SetActive(false);
  WinCam->SetActive(false);
}

void GameManager::Report(std::string_view eventName) {
  // The level number is read before the event changes it.
  const std::string level = "LVL_" + std::to_string(GameData::VisibleLevelId());
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {level, eventName});
}

void GameManager::LevelStart() {
  UI->HideIdleGameplayUI();
  Report("Start");
}

void GameManager::LevelComplete() {
  // Must stay ahead of the counter updates: finishing level 7 reports LVL_7 and then stores 8.
  Report("Complete");
  // Stops at zero, which leaves the count alone when no random run is going.
  if (GameData::LvlsRemaining() > 0) GameData::SetLvlsRemaining(GameData::LvlsRemaining() - 1);
  // A damaged store may hold the largest number already; the count stops there.
  const auto next = [](std::int32_t n) {
    return n < std::numeric_limits<std::int32_t>::max() ? n + 1 : n;
  };
  GameData::SetVisibleLevelId(next(GameData::VisibleLevelId()));
  GameData::SetLevelNo(next(GameData::LevelNo()));
  UI->SwitchPanel(Panel::LevelComplete);
}

void GameManager::LevelFail() {
  // No counter changes on a failure, so a retry loads with the same level numbers.
  UI->SwitchPanel(Panel::LevelFail);
  Report("Fail");
}

void GameManager::LevelRestart(bool IsFailed) {
  const char* eventName = IsFailed ? "Level_Retry" : "InGame_Restart";
  if (!IsFailed && GameData::VisibleLevelId() != 1 && AdsManager::Instance)
    AdsManager::Instance->ShowInterstitial("InGame_Restart", false);
  Report(eventName);
  world().scenes().LoadScene(world().scenes().activeSceneIndex());
}

void GameManager::EnableDisableCam(bool isOn) {
  // On devices with more memory this does nothing, so the camera is never switched off from here.
  if (IsLowMemoryDevice(world())) MainCamera->gameObject().SetActive(isOn);
}

bool GameManager::IsLowMemoryDevice(const World& world) {
  const Device* device = world.GetSystem<Device>();
  return device && device->systemMemorySize() <= kLowMemoryMB;
}

}  // namespace dd::game
