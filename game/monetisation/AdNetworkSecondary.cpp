/*
 * Loads and shows the secondary network's adverts: one slot for each full-screen format, filled
 * ahead of time, and a single banner view. Initialize comes first; until the network has answered
 * it, the readiness questions say no and the show calls display nothing. A full-screen advert
 * travels from Request through OnLoadDone into its slot, is shown from there, and on closing leads
 * back to Request. The network's callbacks arrive off the main thread and pass their work through
 * OnMainThread, which is where slots and flags change. A collapsible banner is a passing state,
 * marked by IsLoadingCollapsible, after which AdsManager chooses the banner again.
 */
#include "game/monetisation/AdNetworkSecondary.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/SecondaryTestUnits.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

namespace {
// The width the secondary banner spans when it is a full-width one, in the network's units.
constexpr int kFullBannerWidth = 360;
constexpr int kHalfBannerWidth = 320;
}  // namespace

void AdNetworkSecondary::Fields(FieldVisitor& f) {
  f("BannerStatus", BannerStatus);
  f("LoadingAppOpen", LoadingAppOpen);
  f("ShowAppOpenOnLoad", ShowAppOpenOnLoad);
  f("IsLoadingCollapsible", IsLoadingCollapsible);
  f("m_IsShowingAppOpenAd", m_IsShowingAppOpenAd);
  f("interAdUnitId", interAdUnitId);
  f("rewardAdUnitId", rewardAdUnitId);
}

// Subscriptions go before the advert they listen to, so tearing it down does not run through this
// adapter's listeners. The load in flight and its flag are left alone, and an empty slot is
// accepted.
void AdNetworkSecondary::Slot::Drop() {
  events.clear();
  if (ad) ad->Destroy();
  ad.reset();
}

// Whatever is neither interstitial nor rewarded lands in the app-open slot, banner kinds included,
// so callers must pass a full-screen kind.
AdNetworkSecondary::Slot& AdNetworkSecondary::SlotOf(AdKind kind) {
  if (kind == AdKind::Interstitial) return interstitial_;
  if (kind == AdKind::Rewarded) return rewarded_;
  return appOpen_;
}

AdImpressionData& AdNetworkSecondary::ImpressionOf(AdKind kind) {
  if (kind == AdKind::Interstitial) return interImp;
  if (kind == AdKind::Rewarded) return rewardedImp;
  return appOpenImp;
}

// Positions count row by row from the top left: 0 to 2 are the top edge, 6 to 8 the bottom. The
// middle row and numbers outside the grid all become Center, so 7 gives Bottom while 3 gives
// Center.
AdNetworkPosition AdNetworkSecondary::SecondaryBannerPos(int pos) {
  switch (pos) {
    case 0:
      return AdNetworkPosition::TopLeft;
    case 1:
      return AdNetworkPosition::Top;
    case 2:
      return AdNetworkPosition::TopRight;
    case 6:
      return AdNetworkPosition::BottomLeft;
    case 7:
      return AdNetworkPosition::Bottom;
    case 8:
      return AdNetworkPosition::BottomRight;
    default:
      return AdNetworkPosition::Center;
  }
}

// ---- start ---------------------------------------------------------------------------------

void AdNetworkSecondary::Initialize() {
  sdk_ = GameServices::Get().adNetwork;
  if (!sdk_) {
    LogWarn("AdNetworkSecondary: no secondary advert network is bound; it stays off");
    return;
  }
  MonetizationLogger::Log("Initializing the secondary advert network");
  const AdsManager& ads = *AdsManager::Instance;
  AdNetworkRequestConfiguration config;
  config.tagForChildDirectedTreatment = ads.IsForFamily;
  // Set before the network starts, because the first loads go out as soon as initialization
  // completes.
  sdk_->SetRequestConfiguration(config);
  // From here on events come on the network's own thread; a new listener must hand its work to
  // OnMainThread like those below.
  sdk_->SetRaiseEventsOnMainThread(false);
  // These two units are fixed here and reused by each Request, while the app-open and banner units
  // are looked up per request. AdsManager empties the identifiers of switched-off formats before
  // calling Initialize.
  interAdUnitId = UnitOf(AdKind::Interstitial);
  rewardAdUnitId = UnitOf(AdKind::Rewarded);
  // The handle is kept so that OnDestroy can cancel the start. The reported status is not
  // examined: completion alone counts as initialized.
  init_ = sdk_->Initialize([this](const AdNetworkInitStatus&) {
    OnMainThread([this] {
      isInitialized = true;
      Request(AdKind::Rewarded);
      Request(AdKind::Interstitial);
      if (!AdsManager::Instance->IsForFamily) Request(AdKind::AppOpen);
    });
  });
}

// The banner's test unit depends on IsLoadingCollapsible, so RequestBanner sets that flag before
// asking. The result is empty for MRec, and callers take an empty unit as a format that is off.
std::string AdNetworkSecondary::UnitOf(AdKind kind) const {
  const AdsManager& ads = *AdsManager::Instance;
  namespace test = secondary_test_units;
  switch (kind) {
    case AdKind::Interstitial:
      return ads.TestAds ? std::string(test::kInterstitial) : ads.InterstitialID;
    case AdKind::Rewarded:
      return ads.TestAds ? std::string(test::kRewarded) : ads.RewardedID;
    case AdKind::AppOpen:
      return ads.TestAds ? std::string(test::kAppOpen) : ads.AppOpenID;
    case AdKind::Banner:
      if (!ads.TestAds) return ads.BannerID;
      return std::string(IsLoadingCollapsible ? test::kCollapsibleBanner : test::kBanner);
    case AdKind::MRec:
      break;
  }
  return {};
}

AdRequest AdNetworkSecondary::NewRequest() const {
  AdRequest request;
  // "npa" set to "1" asks for non-personalized adverts. Consent is read anew for each request, so
  // a changed choice applies from the next load on.
  request.extras["npa"] = ConsentManager::isPersonalized() ? "0" : "1";
  return request;
}

// ---- full-screen adverts ---------------------------------------------------------------------

void AdNetworkSecondary::Request(AdKind kind) {
  if (!sdk_) return;
  const std::string unit = kind == AdKind::Interstitial ? interAdUnitId
                           : kind == AdKind::Rewarded   ? rewardAdUnitId
                                                        : UnitOf(AdKind::AppOpen);
  // Leaves before the slot is touched, so a format without a unit is not left marked as loading.
  if (unit.empty()) return;
  Slot& slot = SlotOf(kind);
  // One load at a time per format: a second would only replace the first one's advert.
  if (slot.loading) return;
  // The old advert goes before its replacement is asked for, so the slot holds nothing to show
  // until OnLoadDone fills it.
  slot.Drop();
  slot.loading = true;
  if (kind == AdKind::AppOpen) LoadingAppOpen = true;
  ImpressionOf(kind) = {unit, kind == AdKind::Interstitial ? AdFormat::Interstitial
                              : kind == AdKind::Rewarded   ? AdFormat::Rewarded
                                                           : AdFormat::AppOpen};
  slot.load = sdk_->LoadAd(kind, unit, NewRequest(), [this, kind](const AdNetworkLoadResult& r) {
    // Listening to the new advert is done here, on the network's thread, as its SDK would have
    // it: the listeners only hand their work to the main thread, and the main thread's frame
    // takes the finished subscriptions without making any. Nothing of the advert can fire
    // before the main thread has it, since only the main thread shows it.
    auto events = std::make_shared<std::vector<Subscription>>();
    if (r.ad) Listen(kind, *r.ad, *events);
    // The result is copied and the list is shared, since both must outlive this callback until the
    // main thread takes them. After a failed load the list is empty.
    OnMainThread([this, kind, r, events] { OnLoadDone(kind, r, *events); });
  });
}

void AdNetworkSecondary::Listen(AdKind kind, AdNetworkFullscreenAd& ad,
                                std::vector<Subscription>& into) {
  // Five is the most a format needs: closed, clicked and paid for each, plus opened and
  // failed-to-show for app-open.
  into.reserve(5);
  AdNetworkFullscreenEvents& events = ad.Events();
  into.push_back(events.OnClosed.Subscribe(
      [this, kind] { OnMainThread([this, kind] { OnFullscreenClosed(kind); }); }));
  // A click usually takes the player out of the game. Moving the timer keeps the return of focus
  // from bringing up an app-open advert straight away.
  into.push_back(events.OnClicked.Subscribe(
      [this] { OnMainThread([] { AdsManager::Instance->ExtendAppOpenTime(); }); }));
  into.push_back(events.OnPaid.Subscribe([this, kind](const AdValue& value) {
    OnMainThread([this, kind, value] {
      AnalyticsManager::ReportRevenue_Secondary(value, ImpressionOf(kind));
    });
  }));
  if (kind != AdKind::AppOpen) return;
  into.push_back(
      events.OnOpened.Subscribe([this] { OnMainThread([this] { m_IsShowingAppOpenAd = true; }); }));
  into.push_back(events.OnFailedToShow.Subscribe([this](const AdNetworkError&) {
    OnMainThread([this] {
      appOpen_.Drop();
      m_IsShowingAppOpenAd = false;
    });
  }));
}

void AdNetworkSecondary::OnLoadDone(AdKind kind, const AdNetworkLoadResult& result,
                                    std::vector<Subscription>& events) {
  Slot& slot = SlotOf(kind);
  // Cleared before the result is looked at; otherwise one failed load would block later requests
  // for this format.
  slot.loading = false;
  if (kind == AdKind::AppOpen) LoadingAppOpen = false;
  // A failed load waits for the next question whether an advert is ready.
  if (!result.ad) return;
  slot.ad = result.ad;
  // Request emptied the slot's list through Drop, so the swap just moves the new subscriptions in.
  slot.events.swap(events);
  if (kind == AdKind::AppOpen && ShowAppOpenOnLoad) {
    // Cleared first, so the automatic show is tried once. If a collapsible banner is loading at
    // that moment the show is given up, not postponed, and the advert stays in its slot.
    ShowAppOpenOnLoad = false;
    if (!IsLoadingCollapsible) ShowAppOpen();
  }
}

void AdNetworkSecondary::OnFullscreenClosed(AdKind kind) {
  if (kind == AdKind::AppOpen) {
    // Dropped here explicitly because Request may return before its own Drop, for instance when
    // the unit is empty.
    appOpen_.Drop();
    m_IsShowingAppOpenAd = false;
    Request(AdKind::AppOpen);
    AdsManager::Instance->ResumeAllBanners();
    return;
  }
  Request(kind);
}

bool AdNetworkSecondary::HasFullscreen(AdKind kind, bool doRequest) {
  if (!isInitialized) return false;
  Slot& slot = SlotOf(kind);
  // An advert that is held but can no longer be shown counts as missing, and Request then replaces
  // it. A load started here does not change this answer; a later call sees its result.
  if (slot.ad && slot.ad->CanShowAd()) return true;
  if (doRequest) Request(kind);
  return false;
}

bool AdNetworkSecondary::HasInterstitial(bool doRequest) {
  return HasFullscreen(AdKind::Interstitial, doRequest);
}

bool AdNetworkSecondary::HasRewarded(bool doRequest) {
  return HasFullscreen(AdKind::Rewarded, doRequest);
}

void AdNetworkSecondary::ShowInterstitial() {
  if (interstitial_.ad) interstitial_.ad->Show();
}

void AdNetworkSecondary::ShowRewardedAd() {
  if (!rewarded_.ad) return;
  rewarded_.ad->Show([this](const AdNetworkReward&) {
    // The reward is given when the network reports it, independently of the advert closing.
    OnMainThread([] { AdsManager::Instance->InvokeReward(); });
  });
}

void AdNetworkSecondary::ShowAppOpen() {
  if (!isInitialized || m_IsShowingAppOpenAd) return;
  if (appOpen_.ad) {
    // Hiding the banners also records which were active; OnFullscreenClosed resumes them from that
    // record.
    AdsManager::Instance->HideAllBanners();
    appOpen_.ad->Show();
  } else if (!LoadingAppOpen) {
    // This call then shows nothing. The loaded advert waits for the next call, unless
    // ShowAppOpenOnLoad is set.
    Request(AdKind::AppOpen);
  }
}

// ---- banner ----------------------------------------------------------------------------------

void AdNetworkSecondary::ShowBanner() {
  // Recorded before the start-up check; OnBannerLoaded reads it to decide whether a freshly loaded
  // banner may stay visible.
  BannerStatus = true;
  if (!isInitialized) return;
  if (banner_)
    banner_->Show();
  else
    RequestBanner();
}

void AdNetworkSecondary::RequestBanner() {
  if (!sdk_) return;
  AdsManager& ads = *AdsManager::Instance;
  IsLoadingCollapsible = ads.UseSecondaryCollapsible;
  const std::string unit = UnitOf(AdKind::Banner);
  if (unit.empty()) {
    // No request is made without a unit; nothing is loading then, collapsible or not.
    IsLoadingCollapsible = false;
    return;
  }
  const int width = ads.BannerSize == BannerWidth::Half ? kHalfBannerWidth : kFullBannerWidth;
  const AdSize size = sdk_->AnchoredAdaptiveBannerSize(width, ScreenOrientation::Portrait);
  // Removes the previous view and its subscriptions, so there is one banner at a time and
  // bannerEvents_ starts empty.
  DestroyBannerView();
  bannerImp = {unit, AdFormat::Banner};
  const AdNetworkPosition position = SecondaryBannerPos(ads.BannerPos);
  banner_ = sdk_->CreateBannerView(unit, size, position);
  // All listeners are attached before LoadAd, so an early result is not missed.
  AdNetworkBannerEvents& events = banner_->Events();
  bannerEvents_.push_back(
      events.OnLoaded.Subscribe([this] { OnMainThread([this] { OnBannerLoaded(); }); }));
  bannerEvents_.push_back(events.OnLoadFailed.Subscribe(
      [this](const AdNetworkError&) { OnMainThread([this] { OnBannerLoadFailed(); }); }));
  bannerEvents_.push_back(
      events.OnClosed.Subscribe([this] { OnMainThread([this] { OnBannerCollapsed(); }); }));
  bannerEvents_.push_back(events.OnClicked.Subscribe(
      [this] { OnMainThread([] { AdsManager::Instance->ExtendAppOpenTime(); }); }));
  bannerEvents_.push_back(events.OnPaid.Subscribe([this](const AdValue& value) {
    OnMainThread([this, value] { AnalyticsManager::ReportRevenue_Secondary(value, bannerImp); });
  }));
  AdRequest request = NewRequest();
  if (IsLoadingCollapsible) {
    // One collapsible banner per run.
    ads.UseSecondaryCollapsible = false;
    collapsibleSeen_ = false;
    // A position whose name contains "Top" expands from the top edge, any other from the bottom.
    const std::string_view name = ToString(position);
    request.extras["collapsible"] = name.find("Top") != std::string_view::npos ? "top" : "bottom";
  }
  banner_->LoadAd(request);
}

void AdNetworkSecondary::OnBannerLoaded() {
  // The event was queued for the main thread, and the view may have been destroyed in between.
  if (!banner_) return;
  if (!BannerStatus) {
    banner_->Hide();
    return;
  }
  if (!IsLoadingCollapsible) return;
  // The first collapsible load keeps IsLoadingCollapsible set, holding the primary banner back
  // until the advert collapses. A banner that is not collapsible, or a later load of the same
  // view, falls through and ends the phase.
  if (!collapsibleSeen_ && banner_->IsCollapsible()) {
    collapsibleSeen_ = true;
    bannerImp.Format = AdFormat::CollapsibleBanner;
    return;
  }
  IsLoadingCollapsible = false;
  DelayedCall([this] { SwitchToOrdinaryBanner(); }, 3.0f);
}

void AdNetworkSecondary::OnBannerLoadFailed() {
  if (!IsLoadingCollapsible) return;
  // Cleared before ShowBanner, because the primary banner's handlers do nothing while it is set.
  // UseSecondaryCollapsible is already false, so the ordinary path is taken.
  IsLoadingCollapsible = false;
  AdsManager::Instance->ShowBanner();
}

void AdNetworkSecondary::OnBannerCollapsed() {
  // Closed events of an ordinary banner end here; just a collapsible one has a phase to finish.
  if (!IsLoadingCollapsible) return;
  bannerImp.Format = AdFormat::Banner;
  DelayedCall([this] { SwitchToOrdinaryBanner(); }, 3.0f);
  IsLoadingCollapsible = false;
}

// After the collapsible banner has had its moment, the advert layer's ordinary banner path
// takes over.
void AdNetworkSecondary::SwitchToOrdinaryBanner() {
  AdsManager& ads = *AdsManager::Instance;
  // The banner may have been hidden during the three-second wait, and must then stay hidden.
  if (!ads.BannerStatus) return;
  BannerStatus = false;
  // Hidden first so that it does not remain beside the primary banner. If the primary is not
  // loaded, ads.ShowBanner comes back to this adapter and shows the same view again.
  if (banner_) banner_->Hide();
  ads.ShowBanner();
}

void AdNetworkSecondary::HideBanner() {
  BannerStatus = false;
  // The view is kept, so the next ShowBanner reveals it without a new request; after DestroyBanner
  // a new one is requested.
  if (banner_) banner_->Hide();
}

void AdNetworkSecondary::DestroyBanner() {
  BannerStatus = false;
  DestroyBannerView();
}

void AdNetworkSecondary::DestroyBannerView() {
  bannerEvents_.clear();
  if (banner_) banner_->Destroy();
  banner_.reset();
}

void AdNetworkSecondary::SetPosition(int pos) {
  // Without a view nothing needs moving: RequestBanner reads AdsManager's BannerPos when it
  // creates one.
  if (banner_) banner_->SetPosition(SecondaryBannerPos(pos));
}

void AdNetworkSecondary::OnDestroy() {
  // The pending callbacks capture this adapter, so the start and the loads are cancelled before
  // what they would fill is torn down.
  init_.Cancel();
  for (Slot* slot : {&interstitial_, &rewarded_, &appOpen_}) {
    slot->load.Cancel();
    slot->Drop();
  }
  DestroyBannerView();
}

}  // namespace dd::game
