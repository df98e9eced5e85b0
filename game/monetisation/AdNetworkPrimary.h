#pragma once
// The adapter of the primary advert mediation network: banner and medium-rectangle views,
// interstitial, rewarded and app-open adverts, loaded ahead of time and reloaded after use.
#include <atomic>
#include <string>
#include <vector>

#include "engine/services/AdTypes.h"
#include "engine/services/Subscription.h"
#include "game/monetisation/AdFormat.h"
#include "game/monetisation/AdNetworkBase.h"

namespace dd {
class MediationService;
}

namespace dd::game {

class AdNetworkPrimary final : public AdNetworkBase {
  DD_COMPONENT(AdNetworkPrimary)
 public:
  // Unit identifiers, copied from the advert layer when the network starts.
  std::string BannerID, MrecID, InterstitialID, RewardedID, AppopenID;
  // A failed load is retried once, 2 s later; the flag returns with the next ready advert.
  bool reqInterstitialOnFail = true;
  bool reqRewardedOnFail = true;
  bool bannerCreated = false, bannerLoaded = false;
  bool mrecCreated = false, mrecLoaded = false;
  bool MrecStatus = false;  // the medium rectangle is wanted
  bool ShowAppOpenOnLoad = false;
  // Set on the network's thread when an app-open advert is displayed.
  std::atomic<bool> m_IsShowingAppOpenAd{false};
  int isTablet = -1;  // -1 not asked yet, 0 no, 1 yes

  void Fields(FieldVisitor& f) override;

  void Initialize() override;
  bool HasInterstitial(bool doRequest) override;
  bool HasRewarded(bool doRequest) override;
  void ShowInterstitial() override;
  void ShowRewardedAd() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void ShowAppOpen() override;

  void InitializeBannerAds();
  void InitializeMrecAds();
  void ShowMrec();
  void HideMrec();
  void DestroyMrec();
  void UpdateBannerPosition(AdPosition pos);
  void UpdateMrecPosition(AdPosition pos);
  bool IsTablet();

  void OnDestroy() override;

 private:
  void Listen();
  void ListenFullscreen(AdKind kind, const std::string& unit);
  void ListenBanner();
  void ListenMrec();
  // A view destroyed since its event was sent.
  [[nodiscard]] bool ViewGone(AdKind kind) const;
  void OnSdkInitialized();
  void SubscribeRevenue(AdKind kind, const std::string& unit, std::vector<Subscription>& into);
  [[nodiscard]] static AdFormat FormatOf(AdKind kind);
  void InitializeFullscreen(AdKind kind, const std::string& unit);
  void InitializeAppOpen();
  void OnFullscreenLoadFailed(AdKind kind);
  [[nodiscard]] bool HasFullscreen(AdKind kind, const std::string& unit, bool& reqOnFail,
                                   bool doRequest);

  MediationService* sdk_ = nullptr;
  // The SDK's parameter texts, made with the adapter: literals would be new strings at each call.
  const std::string kRefreshKey_ = "ad_refresh_seconds", kAdaptiveKey_ = "adaptive_banner",
                    kTrue_ = "true";
  Subscription initialized_;
  std::vector<Subscription> fullscreen_;
  std::vector<Subscription> banner_;
  std::vector<Subscription> mrec_;
  Subscription appOpenLoaded_;
  bool listening_ = false;
};

}  // namespace dd::game
