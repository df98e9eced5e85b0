#pragma once
// The advert layer: the one object the game asks for adverts. It lives from the loading scene to
// the end of the application, starts the networks, and paces what they show: an interstitial
// cool-down on the game clock, a short window between rewarded requests on the real clock, and
// an app-open hold-off after every other full-screen advert.
//
// Every network callback reaches this object on the main thread, through the dispatcher.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/device/PlatformObject.h"
#include "engine/scene/Component.h"
#include "engine/services/AdTypes.h"
#include "engine/services/AttributionService.h"
#include "game/monetisation/AdsRemoteSettings.h"
#include "game/monetisation/BannerWidth.h"

namespace dd::game {

class AdNetworkPrimary;
class AdNetworkSecondary;
class InAppReviewManager;
class InternetPanelManager;

class AdsManager : public Component {
  DD_COMPONENT(AdsManager)
 public:
  static constexpr const char* Version = "4.1.0";
  static constexpr const char* Release_Date = "October 01, 2024";
  static constexpr float kRewardedWindow = 1.5f;  // seconds of real time between requests

  // The one advert layer; callers use it without testing for absence.
  static inline AdsManager* Instance = nullptr;

  // ---- authored ----
  bool ShowAppopenOnLoad = true;
  bool IsForFamily = false;
  bool TestAds = false;
  Ref<AdNetworkSecondary> Secondary;
  Ref<AdNetworkPrimary> Primary;
  Ref<InternetPanelManager> InternetPanel;
  Ref<InAppReviewManager> InAppReview;
  std::string AppID, BannerID, InterstitialID, RewardedID, AppOpenID;
  std::string PrimarySDKKey, PrimaryBanner, PrimaryMrec, PrimaryInterstitial, PrimaryRewarded,
      PrimaryAppopen;
  Color BannerBgColor{0, 0, 0, 1};
  BannerWidth BannerSize = BannerWidth::Full;
  int BannerPos = 7;  // screen positions 0..8: top-left, top-centre, ..., bottom-right
  int MrecPos = 3;
  std::string PrivacyPolicy;
  AdsRemoteSettings DefaultAdsSettings;

  // ---- state ----
  bool Initialized = false;
  bool BannerWasActive = false;
  bool MrecWasActive = false;
  bool UseSecondaryCollapsible = false;
  bool UseSecondaryAppopen = false;
  bool UseSecondarySDK = false;
  bool BannerStatus = false;
  // Run by the primary adapter when its banner loads or fails.
  std::function<void()> OnPrimaryBannerLoaded;
  std::function<void()> OnPrimaryBannerFailed;
  // The kept reward of the latest rewarded request.
  std::function<void()> OnRewardComplete;
  double InterstitialTimer = 0;  // game clock: no interstitial before this time
  double RewardedTimer = 0;      // real clock: no rewarded request before this time
  double AppOpenTimer = 0;       // game clock: no app-open advert before this time
  int NextAppOpenDelay = 5;

  void Fields(FieldVisitor& f) override;

  // ---- what the game calls ----
  // Shows an interstitial when the cool-down is over and a network has one (primary first; with
  // `staticAd` the primary is skipped). The caller never waits for it.
  void ShowInterstitial(const std::string& placementName, bool staticAd);
  // True only when a rewarded advert was started. `UserReward` runs once, on the main thread,
  // when the network says it was earned (or the primary network failed to display it).
  bool ShowRewarded(std::function<void()> UserReward, const std::string& placementName);
  [[nodiscard]] bool HasRewarded() const;
  [[nodiscard]] bool HasInterstitial() const;
  void ShowBanner();
  void HideBanner();
  void ShowMREC();
  void HideMREC();
  void HideAllBanners();
  void ResumeAllBanners();
  void VisitPrivacyPolicy();

  // ---- pacing ----
  [[nodiscard]] static const AdsRemoteSettings& RemoteSettings();
  static void SetRemoteSettings(const AdsRemoteSettings& settings);
  [[nodiscard]] bool isFirstLaunch();
  void SetAppOpenAutoShow(bool value);
  void ShowAppOpen();
  void ExtendAppOpenTime();
  void ExtendInterstitialTime();
  void ResetInterstitialTime() { InterstitialTimer = 0; }
  void ExtendRewardedTime();
  void ExtendOtherAdFormatsTime();
  [[nodiscard]] bool ReadyForNextInterstitial() const;
  [[nodiscard]] bool ReadyForNextRewarded() const;
  void RepositionBanner(int pos);
  void RepositionMREC(int pos);
  void DestroyBanner();
  void DestroyMREC();
  void InvokeReward();
  void GetUserFeedback();
  // `value` is whether the device is online: false shows the no-internet popup, true removes it.
  void ShowInternetPanel(bool value);
  // The platform's advertising identifier, or nothing when the platform cannot tell.
  [[nodiscard]] static std::optional<std::string> GetAdvertisingID();
  // The running activity, or a null object without a platform.
  [[nodiscard]] static PlatformObject GetAndroidContext();
  // Passes the stored consent flags to the attribution service, the analytics platform and the
  // primary network (the secondary reads them per request).
  static void ApplyConsentSettings();
  [[nodiscard]] bool isTablet() const;
  [[nodiscard]] bool IsLoadingCollapsible() const;

  // The primary network's position for a screen position number; a number outside 0..8 is
  // warned about and taken as bottom-centre.
  [[nodiscard]] static AdPosition PrimaryPosition(int pos);

  // ---- hooks ----
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void InitializeSDKs();
  Sequence StartUp();
  void InitializeSecondary();
  void InitializePrimary();
  void ReportVersion();
  void CreateLogsToggle();
  [[nodiscard]] double GameNow() const;
  [[nodiscard]] double RealNow() const;

  bool duplicate_ = false;
  static inline std::optional<AdsRemoteSettings> m_Remote;
  // What the consent sends the attribution service, made with the manager: the consent is
  // applied when the primary network comes up, usually in the first run, and then only the
  // three values change. They point into the map, whose entries stay where they are.
  ThirdPartySharing consentSharing_;
  std::string* consentEea_ = nullptr;
  std::string* consentPersonalization_ = nullptr;
  std::string* consentUserData_ = nullptr;
};

}  // namespace dd::game
