/*
 * Pauses the game and hides the banners from the popup's first frame until its destruction, and
 * reports both moments to analytics. OnFirstFrame sets shown_, and OnDestroy undoes the pause only
 * when that flag is set. The retry button either asks the advert manager's InternetPanel to hide
 * the popup or, still offline, goes through ShowToast to a toast or the Wi-Fi picker.
 */
#include "game/monetisation/NoInternetPanel.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"
#include "engine/scene/World.h"
#include "engine/services/WifiPickerService.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/InternetPanelManager.h"
#include "game/monetisation/MobileToast.h"

namespace dd::game {

void NoInternetPanel::Fields(FieldVisitor& f) {
  f("PauseTimeScale", PauseTimeScale);
  f("MuteAudioListner", MuteAudioListner);
}

void NoInternetPanel::OnFirstFrame() {
  shown_ = true;
  PauseBackground(true);
  AdsManager::Instance->HideAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Show"});
}

void NoInternetPanel::OnDestroy() {
  // A popup removed before it ever showed paused nothing and hid nothing.
  if (!shown_) return;
  PauseBackground(false);
  // The advert manager may already be gone when the popup is destroyed, so it is tested before the
  // banners are resumed.
  if (AdsManager::Instance) AdsManager::Instance->ResumeAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Hide"});
}

void NoInternetPanel::PauseBackground(bool value) {
  if (PauseTimeScale) world().time().timeScale = value ? 0.0f : 1.0f;
  // A world without a mixer skips only the sound; the time scale has been set by then.
  if (MuteAudioListner)
    if (auto* mixer = world().GetSystem<AudioMixer>()) mixer->SetPaused(value);
}

void NoInternetPanel::Panel_RetryBtn() {
  if (GameServices::IsOnline())
    AdsManager::Instance->InternetPanel->Hide(true);
  else
    ShowToast();
}

void NoInternetPanel::ShowToast() {
  const Device* device = world().GetSystem<Device>();
  if (!device || device->systemLanguage() == "English")
    MobileToast::Show("No Internet Connection!", false);
  else
    OpenWifiSettings();
}

void NoInternetPanel::OpenWifiSettings() {
  PlatformBridge* bridge = GameServices::Get().bridge;
  if (bridge) {
    try {
      // The picker needs three platform steps in order: read the action's name, build an intent
      // from it, start that intent from the Android context. A PlatformError in one of them leads
      // to the service below.
      const PlatformValue action =
          bridge->Class("android.net.wifi.WifiManager").GetStatic("ACTION_PICK_WIFI_NETWORK");
      const PlatformObject intent = bridge->New("android.content.Intent", {action});
      AdsManager::GetAndroidContext().Call("startActivity", {intent});
      return;
    } catch (const PlatformError& e) {
      LogWarn("NoInternetPanel: the Wi-Fi picker could not be opened through the platform: {}",
              e.what());
    }
  }
  // Reached without a bridge or after a platform error. With no picker service either, the tap
  // does nothing.
  if (WifiPickerService* picker = GameServices::Get().wifiPicker) picker->OpenPicker();
}

}  // namespace dd::game
