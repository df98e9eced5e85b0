/*
 * Shows or removes one popup as the connection changes. Visibility picks the source: a
 * scene-change listener held between OnEnable and OnDisable, or a polling component added by
 * Initialize. Both end in Hide, which owns the creation and destruction of Panel.
 */
#include "game/monetisation/InternetPanelManager.h"

#include "engine/content/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/CheckInternetOverTime.h"
#include "game/monetisation/GameServices.h"

namespace dd::game {

void InternetPanelManager::Fields(FieldVisitor& f) {
  f("Visibility", Visibility);
  f("resourcePath", resourcePath);
  f("Panel", Panel);
}

void InternetPanelManager::OnEnable() {
  // A sceneListener_ of 0 means none is registered; the check keeps a repeated enable from adding
  // a second.
  if (Visibility != PopupStatus::OnSceneChange || sceneListener_ != 0) return;
  sceneListener_ =
      world().scenes().AddSceneChangedListener([ref = Ref<InternetPanelManager>(this)](int, int) {
        if (ref) ref->Hide(GameServices::IsOnline());
      });
}

void InternetPanelManager::OnDisable() {
  if (sceneListener_ == 0) return;
  world().scenes().RemoveSceneChangedListener(sceneListener_);
  sceneListener_ = 0;
}

void InternetPanelManager::Initialize() {
  if (Visibility != PopupStatus::OnUpdateLoop) return;
  auto* watch = gameObject().AddComponent<CheckInternetOverTime>();
  watch->SetCallback([ref = Ref<InternetPanelManager>(this)](bool online) {
    if (ref) ref->Hide(online);
  });
}

void InternetPanelManager::Hide(bool internetStatus) {
  if (internetStatus) {
    if (Panel) world().Destroy(Panel.get());
    // Emptied at once, so that the next offline report finds no panel and can create one.
    Panel.Reset();
    return;
  }
  // An existing panel is kept, so several scene changes while offline do not stack popups.
  if (!AdsManager::RemoteSettings().ShowInternetPopup || Panel) return;
  Panel = Instantiate(world(), resourcePath);
  // Kept across loads so that a scene change does not take the popup away while the device is
  // still offline.
  if (Panel) world().KeepAcrossLoads(Panel.get());
}

}  // namespace dd::game
