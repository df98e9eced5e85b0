#pragma once
// The adapter of the secondary advert network: a banner (ordinary or collapsible), interstitial,
// rewarded and app-open adverts. A full-screen advert object exists only once loaded; each is
// shown once and a new one is requested when it closes.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdNetworkService.h"
#include "engine/services/Subscription.h"
#include "game/monetisation/AdImpressionData.h"
#include "game/monetisation/AdNetworkBase.h"

namespace dd::game {

class AdNetworkSecondary final : public AdNetworkBase {
  DD_COMPONENT(AdNetworkSecondary)
 public:
  bool BannerStatus = false;  // the banner is wanted
  bool LoadingAppOpen = false;
  bool ShowAppOpenOnLoad = false;
  // A collapsible banner is being loaded; the primary banner keeps out of the way meanwhile.
  bool IsLoadingCollapsible = false;
  bool m_IsShowingAppOpenAd = false;
  // What each format's revenue is reported as.
  AdImpressionData bannerImp, mrecImp, interImp, rewardedImp, appOpenImp;
  std::string interAdUnitId, rewardAdUnitId;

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
  // Moves the banner to a screen position 0..8 of the advert layer.
  void SetPosition(int pos);
  void RequestBanner();

  // The network's position for a screen position number of the advert layer.
  [[nodiscard]] static AdNetworkPosition SecondaryBannerPos(int pos);

  void OnDestroy() override;

 private:
  // One full-screen format: the loaded advert, its event subscriptions, the load in flight.
  struct Slot {
    std::shared_ptr<AdNetworkFullscreenAd> ad;
    std::vector<Subscription> events;
    CallHandle load;
    bool loading = false;
    void Drop();
  };

  [[nodiscard]] Slot& SlotOf(AdKind kind);
  [[nodiscard]] AdImpressionData& ImpressionOf(AdKind kind);
  [[nodiscard]] std::string UnitOf(AdKind kind) const;
  [[nodiscard]] AdRequest NewRequest() const;
  void Request(AdKind kind);
  // On the network's thread: the listeners a loaded advert gets.
  void Listen(AdKind kind, AdNetworkFullscreenAd& ad, std::vector<Subscription>& into);
  void OnLoadDone(AdKind kind, const AdNetworkLoadResult& result, std::vector<Subscription>& events);
  void OnFullscreenClosed(AdKind kind);
  [[nodiscard]] bool HasFullscreen(AdKind kind, bool doRequest);
  void OnBannerLoaded();
  void OnBannerLoadFailed();
  void OnBannerCollapsed();
  void SwitchToOrdinaryBanner();
  void DestroyBannerView();

  AdNetworkService* sdk_ = nullptr;
  CallHandle init_;
  Slot interstitial_, rewarded_, appOpen_;
  std::shared_ptr<AdNetworkBanner> banner_;
  std::vector<Subscription> bannerEvents_;
  bool collapsibleSeen_ = false;
};

}  // namespace dd::game
