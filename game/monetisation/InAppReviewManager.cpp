/*
 * Chooses between the star panel and the store's review sheet. Initialize adds the store component
 * when the remote settings want it and the player has not rated. ShowFakePanel then launches the
 * sheet or instantiates the panel, and FakeReviewPanel comes back through LaunchReview and
 * HidePanel.
 */
#include "game/monetisation/InAppReviewManager.h"

#include "engine/content/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/InAppReviewMobile.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

void InAppReviewManager::Fields(FieldVisitor& f) {
  f("resourcePath", resourcePath);
  f("appReview", appReview);
  f("Panel", Panel);
  f("flag", flag);
}

bool InAppReviewManager::HasRated() { return GameData::ReadInt(kHasRated, 0) == 1; }
void InAppReviewManager::SetHasRated(bool value) { GameData::WriteInt(kHasRated, value ? 1 : 0); }

void InAppReviewManager::Initialize() {
  if (!AdsManager::RemoteSettings().UseInAppReviewSDK) return;
  if (HasRated()) {
    AdsLog::Info("InAppReviewManager user has already rated!");
    return;
  }
  // Added well ahead of LaunchReview, because the component asks for its request on its first
  // frame and the answer arrives later.
  appReview = gameObject().AddComponent<InAppReviewMobile>();
  MonetizationLogger::Log("Initializing InAppReview.");
}

void InAppReviewManager::ShowFakePanel() {
  if (HasRated() || flag) return;
  if (!AdsManager::RemoteSettings().ShowFakeRatingPanel) {
    LaunchReview();
  } else if (!Panel) {
    Panel = Instantiate(world(), resourcePath);
    if (Panel) world().KeepAcrossLoads(Panel.get());
  }
  // Set on both paths, even when no panel could be instantiated, so the offer is not repeated.
  flag = true;
}

void InAppReviewManager::LaunchReview() {
  // appReview is empty when Initialize returned early, and the call then has no effect.
  if (appReview) appReview->Launch();
}

void InAppReviewManager::HidePanel() {
  if (Panel) world().Destroy(Panel.get());
  Panel.Reset();
}

}  // namespace dd::game
