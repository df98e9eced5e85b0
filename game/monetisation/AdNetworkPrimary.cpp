/*
 * Connects the advert layer to the primary mediation SDK: it loads, shows and reloads full-screen
 * adverts and keeps the banner and medium-rectangle views. Initialize copies the unit ids and
 * subscribes to events before it starts the SDK; OnSdkInitialized then makes the first loads and
 * creates the views. Advert events are filtered by unit id and passed on through OnMainThread,
 * where the created flags decide whether a view's event still counts. An empty unit id leaves its
 * format out.
 */
#include "game/monetisation/AdNetworkPrimary.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/MediationService.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

namespace {
AdColor ToAdColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void AdNetworkPrimary::Fields(FieldVisitor& f) {
  f("BannerID", BannerID);
  f("MrecID", MrecID);
  f("InterstitialID", InterstitialID);
  f("RewardedID", RewardedID);
  f("AppopenID", AppopenID);
  f("reqInterstitialOnFail", reqInterstitialOnFail);
  f("reqRewardedOnFail", reqRewardedOnFail);
  f("bannerCreated", bannerCreated);
  f("bannerLoaded", bannerLoaded);
  f("mrecCreated", mrecCreated);
  f("mrecLoaded", mrecLoaded);
  f("MrecStatus", MrecStatus);
  f("ShowAppOpenOnLoad", ShowAppOpenOnLoad);
  f("isTablet", isTablet);
}

// ---- start ---------------------------------------------------------------------------------

void AdNetworkPrimary::Initialize() {
  MonetizationLogger::Log("Initializing the primary advert network");
  sdk_ = GameServices::Get().mediation;
  if (!sdk_) {
    LogWarn("AdNetworkPrimary: no primary advert network is bound; it stays off");
    return;
  }
  // The advert layer must exist before this runs, as its settings are read without a check.
  const AdsManager& ads = *AdsManager::Instance;
  if (ads.TestAds) {
    if (const std::optional<std::string> id = AdsManager::GetAdvertisingID(); id && !id->empty())
      sdk_->SetTestDeviceAdvertisingIds({*id});
  }
  // Subscribed before the SDK is started at the end of this method, so its report cannot be
  // missed. The outer callback only queues the work; the set-up itself runs on the main thread.
  initialized_ = sdk_->OnSdkInitialized().Subscribe(
      [this](const MediationConfiguration&) { OnMainThread([this] { OnSdkInitialized(); }); });
  // The ids must be in place before Listen, whose handlers copy them and which skips a format with
  // an empty id.
  BannerID = ads.PrimaryBanner;
  MrecID = ads.PrimaryMrec;
  InterstitialID = ads.PrimaryInterstitial;
  RewardedID = ads.PrimaryRewarded;
  AppopenID = ads.PrimaryAppopen;
  Listen();
  sdk_->SetVerboseLogging(MonetizationLogger::IsLoggingOn());
  sdk_->Initialize();
}

// The network's events are its own, not a view's or an advert's, so the adapter listens once,
// at start-up: the SDK usually comes up during the first run, and that frame then only loads.
// Nothing arrives before the SDK is up, and a destroyed view's events are ignored below.
void AdNetworkPrimary::Listen() {
  if (listening_) return;  // a second start must not hear every event twice
  listening_ = true;
  // App-open is not among these; InitializeAppOpen subscribes to its events itself once the SDK is
  // up.
  ListenFullscreen(AdKind::Rewarded, RewardedID);
  ListenFullscreen(AdKind::Interstitial, InterstitialID);
  ListenBanner();
  ListenMrec();
}

void AdNetworkPrimary::OnSdkInitialized() {
  // Until this is set, the Has and Show methods return without touching the SDK.
  isInitialized = true;
  // The network's own consent flow has run while it started.
  ConsentManager::GatherConsent();
  // Consent is gathered and applied before the first advert is requested below.
  AdsManager::ApplyConsentSettings();
  InitializeFullscreen(AdKind::Rewarded, RewardedID);
  InitializeFullscreen(AdKind::Interstitial, InterstitialID);
  InitializeBannerAds();
  InitializeMrecAds();
  if (!AdsManager::Instance->IsForFamily) InitializeAppOpen();
  AnalyticsManager::ReportCustomEvent(
      AnalyticsType::Monetization,
      {"PersonalizedAds", ConsentManager::isPersonalized() ? "True" : "False"});
}

// ---- revenue ---------------------------------------------------------------------------------

void AdNetworkPrimary::SubscribeRevenue(AdKind kind, const std::string& unit,
                                        std::vector<Subscription>& into) {
  // The list passed in decides how long the subscription lives: banner and medium rectangle use
  // their own, the full-screen formats share one.
  into.push_back(sdk_->Events(kind).OnRevenuePaid.Subscribe(
      [this, kind, unit](const std::string& u, const MediationAdInfo& info) {
        if (u != unit) return;
        // The info is captured by copy, because the reference belongs to the network's callback
        // and the report is made after it has returned.
        OnMainThread([this, kind, info] {
          // Checked on the main thread, since the view may be destroyed between the event and this
          // call; revenue of a banner that is gone by then is not reported.
          if (ViewGone(kind)) return;
          AnalyticsManager::ReportRevenue_Primary(info, FormatOf(kind));
        });
      }));
}

// Only the banner and the medium rectangle have views, so for the full-screen kinds this is false.
bool AdNetworkPrimary::ViewGone(AdKind kind) const {
  return (kind == AdKind::Banner && !bannerCreated) || (kind == AdKind::MRec && !mrecCreated);
}

AdFormat AdNetworkPrimary::FormatOf(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return AdFormat::Banner;
    case AdKind::MRec:
      return AdFormat::MRec;
    case AdKind::Interstitial:
      return AdFormat::Interstitial;
    case AdKind::Rewarded:
      return AdFormat::Rewarded;
    case AdKind::AppOpen:
      return AdFormat::AppOpen;
  }
  return AdFormat::Banner;
}

// ---- interstitial and rewarded ---------------------------------------------------------------

void AdNetworkPrimary::ListenFullscreen(AdKind kind, const std::string& unit) {
  if (unit.empty()) return;
  MediationAdEvents& events = sdk_->Events(kind);
  SubscribeRevenue(kind, unit, fullscreen_);
  // Closing an advert loads the next one, so that it can be ready before it is asked for.
  fullscreen_.push_back(
      events.OnHidden.Subscribe([this, kind, unit](const std::string& u, const MediationAdInfo&) {
        if (u == unit) OnMainThread([this, kind, unit] { sdk_->LoadAd(kind, unit); });
      }));
  fullscreen_.push_back(events.OnLoadFailed.Subscribe(
      [this, kind, unit](const std::string& u, const MediationAdError&) {
        if (u == unit) OnMainThread([this, kind] { OnFullscreenLoadFailed(kind); });
      }));
  if (kind == AdKind::Rewarded) {
    // The reward also comes when the advert could not be displayed: the player asked for it
    // and should not lose it to the network.
    fullscreen_.push_back(events.OnReceivedReward.Subscribe(
        [this, unit](const std::string& u, const MediationReward&, const MediationAdInfo&) {
          if (u == unit) OnMainThread([] { AdsManager::Instance->InvokeReward(); });
        }));
    fullscreen_.push_back(events.OnDisplayFailed.Subscribe(
        [this, unit](const std::string& u, const MediationAdError&, const MediationAdInfo&) {
          if (u == unit) OnMainThread([] { AdsManager::Instance->InvokeReward(); });
        }));
  }
}

void AdNetworkPrimary::InitializeFullscreen(AdKind kind, const std::string& unit) {
  if (unit.empty()) return;
  // The interstitial is requested at once and the rewarded advert 5 seconds later, so the two
  // first loads do not start together.
  if (kind == AdKind::Rewarded)
    DelayedCall([this] { sdk_->LoadAd(AdKind::Rewarded, RewardedID); }, 5.0f);
  else
    sdk_->LoadAd(kind, unit);
}

// Allows one automatic retry. With the flag set, a first failure clears it and loads again after 2
// seconds; if that fails too, nothing more happens here. HasFullscreen sets the flag again once it
// finds an advert ready, so a lasting failure does not cause endless requests.
void AdNetworkPrimary::OnFullscreenLoadFailed(AdKind kind) {
  bool& retry = kind == AdKind::Interstitial ? reqInterstitialOnFail : reqRewardedOnFail;
  if (!retry) return;
  retry = false;
  DelayedCall(
      [this, kind] {
        sdk_->LoadAd(kind, kind == AdKind::Interstitial ? InterstitialID : RewardedID);
      },
      2.0f);
}

// The answer is for this moment only: when a load is requested here the result is still false, and
// the caller has to ask again later. `reqOnFail` is the retry flag of the same format, which a
// ready advert renews.
bool AdNetworkPrimary::HasFullscreen(AdKind kind, const std::string& unit, bool& reqOnFail,
                                     bool doRequest) {
  if (!isInitialized || unit.empty()) return false;
  if (sdk_->IsAdReady(kind, unit)) {
    reqOnFail = true;
    return true;
  }
  if (doRequest) sdk_->LoadAd(kind, unit);
  return false;
}

bool AdNetworkPrimary::HasInterstitial(bool doRequest) {
  return HasFullscreen(AdKind::Interstitial, InterstitialID, reqInterstitialOnFail, doRequest);
}

bool AdNetworkPrimary::HasRewarded(bool doRequest) {
  return HasFullscreen(AdKind::Rewarded, RewardedID, reqRewardedOnFail, doRequest);
}

// Readiness is not tested here; HasInterstitial gives that answer beforehand.
void AdNetworkPrimary::ShowInterstitial() {
  if (!isInitialized) return;
  sdk_->ShowAd(AdKind::Interstitial, InterstitialID, AnalyticsManager::PlacementName);
}

void AdNetworkPrimary::ShowRewardedAd() {
  if (!isInitialized) return;
  sdk_->ShowAd(AdKind::Rewarded, RewardedID, AnalyticsManager::PlacementName);
}

// ---- banner and medium rectangle -------------------------------------------------------------

void AdNetworkPrimary::ListenBanner() {
  if (BannerID.empty()) return;
  // A local copy, so that the handlers compare against their own string on the network's thread
  // instead of reading the member.
  const std::string unit = BannerID;
  MediationAdEvents& events = sdk_->Events(AdKind::Banner);
  banner_.push_back(
      events.OnLoaded.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u != unit) return;
        OnMainThread([this] {
          // A load that finished just before DestroyBanner is handled after it; without this test
          // it would mark a banner that no longer exists as loaded.
          if (!bannerCreated) return;
          bannerLoaded = true;
          if (AdsManager::Instance->OnPrimaryBannerLoaded)
            AdsManager::Instance->OnPrimaryBannerLoaded();
        });
      }));
  banner_.push_back(
      events.OnLoadFailed.Subscribe([this, unit](const std::string& u, const MediationAdError&) {
        if (u != unit) return;
        OnMainThread([this] {
          if (!bannerCreated) return;
          bannerLoaded = false;
          if (AdsManager::Instance->OnPrimaryBannerFailed)
            AdsManager::Instance->OnPrimaryBannerFailed();
        });
      }));
  banner_.push_back(
      events.OnClicked.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u == unit) OnMainThread([] { AdsManager::Instance->ExtendAppOpenTime(); });
      }));
  SubscribeRevenue(AdKind::Banner, unit, banner_);
}

// Does nothing while a view exists. After DestroyBanner it can create a new one, which the
// subscriptions made at start-up serve as well, since they match by unit id.
void AdNetworkPrimary::InitializeBannerAds() {
  if (bannerCreated || BannerID.empty() || !sdk_) return;
  const AdsManager& ads = *AdsManager::Instance;
  const std::string& unit = BannerID;
  // The view starts loading as soon as it is created; its events are listened to already.
  sdk_->CreateView(AdKind::Banner, unit, AdsManager::PrimaryPosition(ads.BannerPos));
  // The remote refresh rate is read only here, so a later change reaches the next view created,
  // not this one.
  sdk_->SetViewExtraParameter(AdKind::Banner, unit, kRefreshKey_,
                              std::to_string(AdsManager::RemoteSettings().BannerRefreshRate));
  sdk_->SetViewExtraParameter(AdKind::Banner, unit, kAdaptiveKey_, kTrue_);
  sdk_->SetViewBackgroundColor(AdKind::Banner, unit, ToAdColor(ads.BannerBgColor));
  sdk_->StartViewAutoRefresh(AdKind::Banner, unit);
  // Handlers run after the frame through OnMainThread, so they find this set even if the new view
  // reports very early.
  bannerCreated = true;
}

void AdNetworkPrimary::ListenMrec() {
  if (MrecID.empty()) return;
  const std::string unit = MrecID;
  MediationAdEvents& events = sdk_->Events(AdKind::MRec);
  mrec_.push_back(
      events.OnLoaded.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u != unit) return;
        OnMainThread([this, unit] {
          if (!mrecCreated) return;
          mrecLoaded = true;
          // MrecStatus holds whether the rectangle is wanted on screen. It may have changed while
          // the advert was loading, so it is read now: a ShowMrec made before the load takes
          // effect here, and a HideMrec keeps the loaded view hidden.
          if (MrecStatus)
            sdk_->ShowView(AdKind::MRec, unit);
          else
            sdk_->HideView(AdKind::MRec, unit);
        });
      }));
  mrec_.push_back(
      events.OnLoadFailed.Subscribe([this, unit](const std::string& u, const MediationAdError&) {
        if (u != unit) return;
        OnMainThread([this, unit] {
          if (!mrecCreated) return;
          // Only the view is hidden; MrecStatus stays as it was, so the next successful load shows
          // the rectangle again if it is still wanted.
          sdk_->HideView(AdKind::MRec, unit);
          mrecLoaded = false;
        });
      }));
  mrec_.push_back(
      events.OnClicked.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u == unit) OnMainThread([] { AdsManager::Instance->ExtendAppOpenTime(); });
      }));
  SubscribeRevenue(AdKind::MRec, unit, mrec_);
}

void AdNetworkPrimary::InitializeMrecAds() {
  if (mrecCreated || MrecID.empty() || !sdk_) return;
  const AdsManager& ads = *AdsManager::Instance;
  const std::string& unit = MrecID;
  sdk_->CreateView(AdKind::MRec, unit, AdsManager::PrimaryPosition(ads.MrecPos));
  sdk_->SetViewExtraParameter(AdKind::MRec, unit, kRefreshKey_,
                              std::to_string(AdsManager::RemoteSettings().MRecRefreshRate));
  sdk_->StartViewAutoRefresh(AdKind::MRec, unit);
  mrecCreated = true;
}

// A call made before the view exists is dropped, unlike ShowMrec, which remembers the request.
void AdNetworkPrimary::ShowBanner() {
  if (isInitialized && bannerCreated) sdk_->ShowView(AdKind::Banner, BannerID);
}

void AdNetworkPrimary::HideBanner() {
  if (isInitialized && bannerCreated) sdk_->HideView(AdKind::Banner, BannerID);
}

void AdNetworkPrimary::DestroyBanner() {
  if (!bannerCreated) return;
  sdk_->DestroyView(AdKind::Banner, BannerID);
  bannerLoaded = false;
  // With this cleared, late events of the old view are ignored and InitializeBannerAds may create
  // a new one.
  bannerCreated = false;
}

void AdNetworkPrimary::ShowMrec() {
  // Recorded before anything else, because the load handler reads it when the advert arrives
  // later.
  MrecStatus = true;
  if (!mrecCreated) {
    // Shown as soon as it has loaded.
    if (isInitialized) InitializeMrecAds();
    return;
  }
  // When nothing has loaded yet, the load handler shows the view.
  if (mrecLoaded) sdk_->ShowView(AdKind::MRec, MrecID);
}

// The view is kept, so a later ShowMrec can bring back a loaded advert without a new request.
void AdNetworkPrimary::HideMrec() {
  MrecStatus = false;
  if (mrecCreated) sdk_->HideView(AdKind::MRec, MrecID);
}

void AdNetworkPrimary::DestroyMrec() {
  // Cleared even when there is no view, so that an earlier ShowMrec does not make a view created
  // later appear.
  MrecStatus = false;
  mrecLoaded = false;
  if (!mrecCreated) return;
  sdk_->DestroyView(AdKind::MRec, MrecID);
  mrecCreated = false;
}

// The position is applied to the present view and not stored; a banner created later starts from
// the advert layer's BannerPos.
void AdNetworkPrimary::UpdateBannerPosition(AdPosition pos) {
  if (isInitialized && bannerCreated) sdk_->UpdateViewPosition(AdKind::Banner, BannerID, pos);
}

void AdNetworkPrimary::UpdateMrecPosition(AdPosition pos) {
  if (isInitialized && mrecCreated) sdk_->UpdateViewPosition(AdKind::MRec, MrecID, pos);
}

bool AdNetworkPrimary::IsTablet() {
  // A negative value means not asked yet. The first answer is kept for later calls, and it is 0
  // when no SDK is bound.
  if (isTablet < 0) isTablet = sdk_ && sdk_->IsTablet() ? 1 : 0;
  return isTablet == 1;
}

// ---- app-open --------------------------------------------------------------------------------

void AdNetworkPrimary::InitializeAppOpen() {
  if (AppopenID.empty()) return;
  const std::string unit = AppopenID;
  MediationAdEvents& events = sdk_->Events(AdKind::AppOpen);
  // Held in a member of its own rather than in the shared list, because it is dropped after the
  // first automatic show.
  appOpenLoaded_ =
      events.OnLoaded.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u != unit) return;
        OnMainThread([this] {
          // Works once: the first load with the flag set leads to a show, and adverts loaded later
          // wait for a call to ShowAppOpen.
          if (!ShowAppOpenOnLoad) return;
          ShowAppOpenOnLoad = false;
          // Done in the main-thread work and not in the event's own callback, because a reset
          // waits for a running callback to end.
          appOpenLoaded_.Reset();
          if (AdsManager::Instance->IsLoadingCollapsible()) return;
          // The adapter is looked up again when the queued call runs, as it or the advert layer
          // may be gone by then.
          ThreadDispatcher::Enqueue([] {
            if (AdsManager::Instance && AdsManager::Instance->Primary)
              AdsManager::Instance->Primary->ShowAppOpen();
          });
        });
      });
  fullscreen_.push_back(
      events.OnDisplayed.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        // Raised directly in the event, without waiting for the end of the frame, so ShowAppOpen
        // turns down a second request as early as possible.
        if (u == unit) m_IsShowingAppOpenAd = true;
      }));
  SubscribeRevenue(AdKind::AppOpen, unit, fullscreen_);
  fullscreen_.push_back(
      events.OnHidden.Subscribe([this, unit](const std::string& u, const MediationAdInfo&) {
        if (u != unit) return;
        // Undoes what ShowAppOpen did: the next advert is requested, the flag is lowered so
        // another can be shown, and the banners hidden for this one come back.
        OnMainThread([this, unit] {
          sdk_->LoadAd(AdKind::AppOpen, unit);
          m_IsShowingAppOpenAd = false;
          AdsManager::Instance->ResumeAllBanners();
        });
      }));
  sdk_->LoadAd(AdKind::AppOpen, unit);
}

void AdNetworkPrimary::ShowAppOpen() {
  if (!isInitialized || AppopenID.empty() || m_IsShowingAppOpenAd) return;
  if (sdk_->IsAdReady(AdKind::AppOpen, AppopenID)) {
    // The banners are hidden only when an advert is ready, as it is the hidden event of that
    // advert that resumes them.
    AdsManager::Instance->HideAllBanners();
    sdk_->ShowAd(AdKind::AppOpen, AppopenID, {});
  } else {
    // This call shows nothing; it only requests an advert for a later one.
    sdk_->LoadAd(AdKind::AppOpen, AppopenID);
  }
}

// Work already queued for the main thread is not cancelled here; OnMainThread's wrapper finds the
// adapter gone and skips it.
void AdNetworkPrimary::OnDestroy() {
  // Each reset waits for a callback running on the network's thread, so none is left once the
  // adapter is gone.
  initialized_.Reset();
  appOpenLoaded_.Reset();
  fullscreen_.clear();
  banner_.clear();
  mrec_.clear();
}

}  // namespace dd::game
