/*
 * Decides when an advert may be shown and which of the two network adapters shows it. OnCreate
 * sets up the single Instance, and StartUp then waits for a connection and starts the services one
 * after another, the secondary network before the primary. Show calls for full-screen adverts pass
 * a timer first; interstitial and rewarded adverts normally try the primary and fall back to the
 * secondary, while a setting picks the network for app-open adverts. BannerStatus records whether
 * a banner is wanted, and the banner callbacks consult it when a load ends. The adapters call back
 * here to grant rewards, move timers and hide or resume banners.
 */
#include "game/monetisation/AdsManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/PlatformBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/AttributionService.h"
#include "engine/services/BrowserService.h"
#include "engine/services/MediationService.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/monetisation/InternetPanelManager.h"
#include "game/monetisation/MobileToast.h"
#include "game/monetisation/MonetizationLogger.h"
#include "game/monetisation/ServicesManager.h"
#include "game/monetisation/ThreadDispatcher.h"
#include "game/monetisation/UseLogsToggle.h"

namespace dd::game {

namespace {
// Keys in the player's stored data. Renaming one orphans what is already stored: settings fall
// back to the defaults, or a first launch is seen again.
constexpr std::string_view kRemoteAdSettings = "Remote_AdSettings";
constexpr std::string_view kFirstLaunch = "FirstLaunch";
constexpr std::string_view kAppVersion = "AppVersion";
constexpr std::string_view kPrivacyPolicy = "PrivacyPolicy";
}  // namespace

void AdsManager::Fields(FieldVisitor& f) {
  f("ShowAppopenOnLoad", ShowAppopenOnLoad);
  f("IsForFamily", IsForFamily);
  f("TestAds", TestAds);
  f("Initialized", Initialized);
  f("Secondary", Secondary);
  f("Primary", Primary);
  f("InternetPanel", InternetPanel);
  f("InAppReview", InAppReview);
  f("AppID", AppID);
  f("BannerID", BannerID);
  f("InterstitialID", InterstitialID);
  f("RewardedID", RewardedID);
  f("AppOpenID", AppOpenID);
  f("PrimarySDKKey", PrimarySDKKey);
  f("PrimaryBanner", PrimaryBanner);
  f("PrimaryMrec", PrimaryMrec);
  f("PrimaryInterstitial", PrimaryInterstitial);
  f("PrimaryRewarded", PrimaryRewarded);
  f("PrimaryAppopen", PrimaryAppopen);
  f("BannerBgColor", BannerBgColor);
  f("BannerSize", BannerSize);
  f("BannerPos", BannerPos);
  f("MrecPos", MrecPos);
  f("PrivacyPolicy", PrivacyPolicy);
  f("DefaultAdsSettings", DefaultAdsSettings);
  f("BannerWasActive", BannerWasActive);
  f("MrecWasActive", MrecWasActive);
  f("UseSecondaryCollapsible", UseSecondaryCollapsible);
  f("UseSecondaryAppopen", UseSecondaryAppopen);
  f("UseSecondarySDK", UseSecondarySDK);
  f("BannerStatus", BannerStatus);
  f("NextAppOpenDelay", NextAppOpenDelay);
}

// ---- creation and start-up -----------------------------------------------------------------

void AdsManager::OnCreate() {
  if (Instance && Instance != this) {
    // The flag keeps OnFirstFrame and OnFocus idle on this copy, should they still be called
    // before the object is gone.
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // One object serves all scenes; a copy found in a scene loaded later takes the branch above.
  world().KeepAcrossLoads(&gameObject());
  std::map<std::string, std::string>& dma = consentSharing_.granularOptions["google_dma"];
  // Pointers to map values stay valid while their entries exist, so these three entries must not
  // be erased. ApplyConsentSettings writes through them instead of building the map again.
  consentEea_ = &dma["eea"];
  consentPersonalization_ = &dma["ad_personalization"];
  consentUserData_ = &dma["ad_user_data"];
  AdsLog::SetEnabled(MonetizationLogger::IsLoggingOn());
}

void AdsManager::OnFirstFrame() {
  if (duplicate_) return;
  ThreadDispatcher::Initialize(world());
  // Runs before the networks start, so the adapters know whether to show an app-open advert by the
  // time one loads.
  SetAppOpenAutoShow(ShowAppopenOnLoad);
  InitializeSDKs();
  // Here the key is a first-run mark, unrelated to the address in the PrivacyPolicy field. It is
  // saved at once, so the toggle does not appear again on the next start.
  if (GameData::ReadInt(kPrivacyPolicy, 0) != 1) {
    GameData::WriteInt(kPrivacyPolicy, 1);
    GameData::Store().Save();
    CreateLogsToggle();
  }
}

// The first run only: a tester can switch the advert layer's logging on before any advert.
void AdsManager::CreateLogsToggle() { UseLogsToggle::Create(world()); }

void AdsManager::OnDestroy() {
  // A duplicate being destroyed must not take down the services the real instance uses.
  if (Instance != this) return;
  Instance = nullptr;
  m_Remote.reset();
  ServicesManager::Shutdown();
}

void AdsManager::InitializeSDKs() {
  if (Initialized) {
    AdsLog::Error("Ads v{} already Initialized", Version);
    return;
  }
  // Set before the sequence runs, so a second call is refused even while the first still waits for
  // a connection. It means started, not finished.
  Initialized = true;
  if (InternetPanel) InternetPanel->Initialize();
  StartSequence(StartUp());
  AdsLog::Info("Initializing Ads v{}", Version);
}

// On real time, so a paused game still starts its services; nothing starts before the device
// is online.
Sequence AdsManager::StartUp() {
  const WaitRealtime second{1.0f};
  while (!GameServices::IsOnline()) co_await second;
  // Counted from the moment the device is found online: services at 1 s, the secondary network at
  // 2 s, the primary at 3 s, the review prompt at 4 s and the version report at 5 s.
  co_await second;
  ServicesManager::Initialize();
  co_await second;
  // Must precede the primary network: it may empty PrimaryAppopen, and the primary adapter copies
  // its units when it starts.
  InitializeSecondary();
  co_await second;
  InitializePrimary();
  co_await second;
  if (InAppReview) InAppReview->Initialize();
  co_await second;
  ReportVersion();
}

void AdsManager::InitializeSecondary() {
  // Emptying a unit identifier is how a format is switched off, as the adapter requests nothing
  // for an empty unit. With UseSecondaryCollapsible alone on, BannerID survives while AppOpenID,
  // InterstitialID and RewardedID are emptied.
  const AdsRemoteSettings& s = RemoteSettings();
  UseSecondaryCollapsible = s.UseSecondaryCollapsible;
  UseSecondaryAppopen = s.UseSecondaryAppopen;
  UseSecondarySDK = s.UseSecondarySDK;
  // Only one network serves app-open adverts.
  if (UseSecondaryAppopen)
    PrimaryAppopen.clear();
  else
    AppOpenID.clear();
  if (!UseSecondarySDK) {
    InterstitialID.clear();
    RewardedID.clear();
    if (!UseSecondaryCollapsible) BannerID.clear();
  }
  // With all three switches off the adapter is not started and keeps answering that it has no
  // advert.
  if (!UseSecondaryCollapsible && !UseSecondaryAppopen && !UseSecondarySDK) return;
  if (Secondary) Secondary->Initialize();
}

void AdsManager::InitializePrimary() {
  // Both handlers are in place before the primary network starts. They stand aside while a
  // collapsible banner is loading; the secondary adapter calls ShowBanner again when that phase
  // ends.
  OnPrimaryBannerLoaded = [this] {
    if (Secondary && Secondary->IsLoadingCollapsible) return;
    // This also clears the adapter's own BannerStatus, so a secondary banner still on its way
    // hides itself once loaded.
    if (Secondary) Secondary->HideBanner();
    if (BannerStatus)
      Primary->ShowBanner();
    else
      Primary->HideBanner();
  };
  // The reverse of the handler above: the secondary banner steps in for a primary one that failed,
  // provided a banner is wanted.
  OnPrimaryBannerFailed = [this] {
    if (Secondary && Secondary->IsLoadingCollapsible) return;
    Primary->HideBanner();
    if (!Secondary) return;
    if (BannerStatus)
      Secondary->ShowBanner();
    else
      Secondary->HideBanner();
  };
  if (Primary) Primary->Initialize();
}

void AdsManager::ReportVersion() {
  KeyValueStore& store = GameData::Store();
  const Application* app = world().GetSystem<Application>();
  const std::string running = app ? app->version() : AppInfo{}.version;
  // Sends one report for each change of the application's version. That version is merely the
  // trigger: the event carries the advert layer's own Version and Release_Date.
  if (store.GetString(kAppVersion) == running) return;
  store.SetString(kAppVersion, running);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization,
                                      {"Version", Version, Release_Date});
}

// ---- settings in force ---------------------------------------------------------------------

const AdsRemoteSettings& AdsManager::RemoteSettings() {
  if (m_Remote) return *m_Remote;
  KeyValueStore& store = GameData::Store();
  // Without an instance the built-in defaults apply instead of those authored on the component.
  const AdsRemoteSettings defaults = Instance ? Instance->DefaultAdsSettings : AdsRemoteSettings{};
  if (store.HasKey(kRemoteAdSettings)) {
    const std::string stored = store.GetString(kRemoteAdSettings);
    m_Remote = AdsRemoteSettings::FromJson(stored, "stored setting 'Remote_AdSettings'");
    if (!m_Remote) {
      // A stored copy that does not read would otherwise be read again, and fail again, on
      // every start: the defaults take its place (the text is in the warning).
      LogWarn(
          "stored setting 'Remote_AdSettings' = '{}' does not read; using and storing the "
          "default advert settings",
          stored);
      m_Remote = defaults;
      store.SetString(kRemoteAdSettings, defaults.ToJson());
      store.Save();
    }
  } else {
    // Nothing stored yet: the defaults are written out, so later starts read them back from the
    // store.
    m_Remote = defaults;
    store.SetString(kRemoteAdSettings, defaults.ToJson());
    store.Save();
  }
  AdsLog::Info("Local AdSettings : {}", m_Remote->ToJson());
  return *m_Remote;
}

void AdsManager::SetRemoteSettings(const AdsRemoteSettings& settings) {
  // Takes effect at once for values read on use, such as NextInterstitialDelay. The UseSecondary
  // switches were copied by InitializeSecondary, so a change arriving after that applies from the
  // next start.
  m_Remote = settings;
  const std::string json = settings.ToJson();
  GameData::Store().SetString(kRemoteAdSettings, json);
  AdsLog::Info("Cloud AdSettings : {}", json);
}

bool AdsManager::isFirstLaunch() {
  KeyValueStore& store = GameData::Store();
  // Asking changes the answer: the first call stores the key and returns true, and later calls
  // return false, even in the same run.
  if (store.HasKey(kFirstLaunch)) return false;
  store.SetInt(kFirstLaunch, 1);
  return true;
}

// ---- timers ----------------------------------------------------------------------------------

double AdsManager::GameNow() const { return time().time; }
// Unscaled time goes on while the game is paused, so the rewarded window still runs out then; the
// other two timers use game time.
double AdsManager::RealNow() const { return time().unscaledTime; }

// Sets the timer afresh instead of adding to it. With a delay of 30, calls at 100 and 110 leave it
// at 140, not 160.
void AdsManager::ExtendAppOpenTime() { AppOpenTimer = GameNow() + NextAppOpenDelay; }
void AdsManager::ExtendInterstitialTime() {
  InterstitialTimer = GameNow() + RemoteSettings().NextInterstitialDelay;
}
void AdsManager::ExtendRewardedTime() { RewardedTimer = RealNow() + kRewardedWindow; }
void AdsManager::ExtendOtherAdFormatsTime() {
  ExtendAppOpenTime();
  ExtendInterstitialTime();
}
// Strictly later than the timer, whereas the rewarded check already passes at the exact moment.
bool AdsManager::ReadyForNextInterstitial() const { return GameNow() > InterstitialTimer; }
bool AdsManager::ReadyForNextRewarded() const { return RealNow() >= RewardedTimer; }

// ---- full-screen adverts ---------------------------------------------------------------------

void AdsManager::ShowInterstitial(const std::string& placementName, bool staticAd) {
  AnalyticsManager::PlacementName = placementName;
  if (!ReadyForNextInterstitial()) return;
  // Passing true makes a network without an advert start loading one, so a miss prepares a later
  // call. A static advert skips the primary network altogether.
  if (!staticAd && Primary && Primary->HasInterstitial(true)) {
    Primary->ShowInterstitial();
  } else if (Secondary && Secondary->HasInterstitial(true)) {
    Secondary->ShowInterstitial();
  } else {
    // The timers stay as they are when nothing was shown, so the next call may try again at once.
    return;
  }
  ExtendOtherAdFormatsTime();
}

bool AdsManager::ShowRewarded(std::function<void()> UserReward, const std::string& placementName) {
  if (!GameServices::IsOnline()) {
    MobileToast::Show("Sorry, No Internet Connection!", true);
    return false;
  }
  // A second tap while the first request is on its way is not a new request.
  if (!ReadyForNextRewarded()) return false;
  // The window opens before a network is found, so after "not available" further taps are ignored
  // until it has passed.
  ExtendRewardedTime();
  // Replaces the callback of an earlier advert whose reward was not earned.
  OnRewardComplete = std::move(UserReward);
  AnalyticsManager::PlacementName = placementName;
  AdNetworkBase* network = nullptr;
  if (Primary && Primary->HasRewarded(true))
    network = Primary.get();
  else if (Secondary && Secondary->HasRewarded(true))
    network = Secondary.get();
  if (!network) {
    MobileToast::Show("Video Ad not Available!", false);
    return false;
  }
  // Moved before showing, so that returning from the video does not bring up an app-open advert or
  // an interstitial straight away.
  ExtendOtherAdFormatsTime();
  network->ShowRewardedAd();
  // True means an advert was asked to show; the reward itself arrives later through InvokeReward.
  return true;
}

bool AdsManager::HasRewarded() const {
  // Passing false asks without starting a load, so this can be polled freely. The rewarded window
  // is not considered.
  return (Primary && Primary->HasRewarded(false)) || (Secondary && Secondary->HasRewarded(false));
}

bool AdsManager::HasInterstitial() const {
  if (!ReadyForNextInterstitial()) return false;
  return (Primary && Primary->HasInterstitial(false)) ||
         (Secondary && Secondary->HasInterstitial(false));
}

void AdsManager::InvokeReward() {
  if (!OnRewardComplete) return;
  // Taken out before it is called: a second report for the same advert finds nothing to grant, and
  // a reward that itself starts another rewarded advert can set its own callback.
  std::function<void()> reward = std::move(OnRewardComplete);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  OnRewardComplete = nullptr;
  reward();
}

void AdsManager::SetAppOpenAutoShow(bool value) {
  // On the very first launch the adapters keep their default of false, so a new player is not met
  // by an automatic app-open advert.
  if (isFirstLaunch()) return;
  if (Primary) Primary->ShowAppOpenOnLoad = value;
  if (Secondary) Secondary->ShowAppOpenOnLoad = value;
}

void AdsManager::ShowAppOpen() {
  if (IsForFamily || GameNow() <= AppOpenTimer) return;
  // The delay restarts with the attempt, whether or not the network has an advert to show.
  ExtendAppOpenTime();
  if (UseSecondaryAppopen) {
    if (Secondary) Secondary->ShowAppOpen();
  } else if (Primary) {
    Primary->ShowAppOpen();
  }
}

void AdsManager::OnFocus(bool focused) {
  if (!focused || duplicate_) return;
  // The show is queued instead of done inside the focus callback, and Instance is checked again
  // because it may be gone when the queue runs.
  ThreadDispatcher::Enqueue([] {
    if (Instance) Instance->ShowAppOpen();
  });
}

// ---- banners ---------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
  // Set first, because the primary banner's handlers read it when a load ends later.
  BannerStatus = true;
  // The secondary adapter clears this switch when it requests its collapsible banner, so later
  // calls go on to the ordinary path below.
  if (UseSecondaryCollapsible) {
    if (Secondary) Secondary->ShowBanner();
    return;
  }
  if (Primary && Primary->bannerCreated && Primary->bannerLoaded) {
    Primary->ShowBanner();
    return;
  }
  // Wanted before the primary banner exists: it is created now if the network is ready, and
  // shows itself once loaded; the secondary banner covers the wait.
  if (Primary && !Primary->bannerCreated && Primary->isInitialized) Primary->InitializeBannerAds();
  if (Secondary) Secondary->ShowBanner();
}

void AdsManager::HideBanner() {
  // With the wish withdrawn, a primary banner that finishes loading afterwards is kept hidden by
  // its handler.
  BannerStatus = false;
  if (Primary) Primary->HideBanner();
  if (Secondary) Secondary->HideBanner();
}

void AdsManager::DestroyBanner() {
  BannerStatus = false;
  if (Primary) Primary->DestroyBanner();
  if (Secondary) Secondary->DestroyBanner();
}

void AdsManager::ShowMREC() {
  if (Primary) Primary->ShowMrec();
}

void AdsManager::HideMREC() {
  if (Primary) Primary->HideMrec();
}

void AdsManager::DestroyMREC() {
  if (Primary) Primary->DestroyMrec();
}

void AdsManager::HideAllBanners() {
  // The state must be noted before hiding, since HideBanner clears BannerStatus. ResumeAllBanners
  // brings back just what was wanted at this point.
  BannerWasActive = BannerStatus;
  MrecWasActive = Primary && Primary->MrecStatus;
  HideBanner();
  HideMREC();
}

void AdsManager::ResumeAllBanners() {
  if (BannerWasActive) ShowBanner();
  if (MrecWasActive) ShowMREC();
}

AdPosition AdsManager::PrimaryPosition(int pos) {
  if (const auto p = AdPositionFromIndex(pos)) return *p;
  LogWarn("AdsManager: screen position {} is not 0 to 8; using bottom-centre", pos);
  return AdPosition::BottomCenter;
}

void AdsManager::RepositionBanner(int pos) {
  if (pos == BannerPos) return;
  // Stored even when no banner exists yet, since the secondary adapter reads it when it creates
  // one.
  BannerPos = pos;
  if (Primary) Primary->UpdateBannerPosition(PrimaryPosition(pos));
  if (Secondary) Secondary->SetPosition(pos);
}

void AdsManager::RepositionMREC(int pos) {
  if (pos == MrecPos) return;
  MrecPos = pos;
  if (Primary) Primary->UpdateMrecPosition(PrimaryPosition(pos));
}

// ---- the rest --------------------------------------------------------------------------------

void AdsManager::VisitPrivacyPolicy() {
  // The browser takes focus from the game; the moved timer holds back an app-open advert on the
  // way back.
  ExtendAppOpenTime();
  if (PrivacyPolicy.empty()) {
    MobileToast::Show("PrivacyPolicy is missing!", false);
    return;
  }
  if (BrowserService* browser = GameServices::Get().browser) browser->OpenUrl(PrivacyPolicy);
}

void AdsManager::GetUserFeedback() {
  if (InAppReview) InAppReview->ShowFakePanel();
}

void AdsManager::ShowInternetPanel(bool value) {
  // The panel's method has the opposite sense: true here becomes Hide(false).
  if (InternetPanel) InternetPanel->Hide(!value);
}

PlatformObject AdsManager::GetAndroidContext() {
  PlatformBridge* bridge = GameServices::Get().bridge;
  // Returns an empty object when no bridge is bound or the player class does not exist, and also
  // when reading the activity fails.
  if (!bridge || !bridge->HasClass(PlatformBridge::kPlayerClass)) return {};
  try {
    return PlatformClass(*bridge, PlatformBridge::kPlayerClass)
        .GetStatic("currentActivity")
        .AsObject();
  } catch (const PlatformError& e) {
    LogWarn("AdsManager: the current activity could not be read: {}", e.what());
    return {};
  }
}

// Yields nothing in three cases: the bridge or plugin class is absent, the plugin answers null, or
// the call throws. Callers need not handle a PlatformError themselves.
std::optional<std::string> AdsManager::GetAdvertisingID() {
  constexpr const char* kPlugin = MonetizationLogger::kPluginClass;
  PlatformBridge* bridge = GameServices::Get().bridge;
  if (!bridge || !bridge->HasClass(kPlugin)) return std::nullopt;
  try {
    const PlatformValue id =
        PlatformClass(*bridge, kPlugin).CallStatic("getAdvertisingId", {GetAndroidContext()});
    if (id.isNull()) return std::nullopt;
    return id.AsString();
  } catch (const PlatformError& e) {
    LogWarn("AdsManager: the advertising identifier could not be read: {}", e.what());
    return std::nullopt;
  }
}

void AdsManager::ApplyConsentSettings() {
  const bool eea = ConsentManager::isEurArea();
  const bool personalized = ConsentManager::isPersonalized();
  const GameServices& services = GameServices::Get();
  if (services.attribution) {
    if (Instance && Instance->consentEea_) {
      AdsManager& self = *Instance;
      // Overwrites the prepared strings in place with one character each. Inside the area but
      // without personalization, "eea" becomes "1" and the other two "0".
      self.consentEea_->assign(1, eea ? '1' : '0');
      self.consentPersonalization_->assign(1, personalized ? '1' : '0');
      self.consentUserData_->assign(1, personalized ? '1' : '0');
      services.attribution->TrackThirdPartySharing(self.consentSharing_);
    } else {
      // Without an instance there is no prepared map, so the same three options are built for this
      // one call.
      ThirdPartySharing sharing;
      sharing.granularOptions["google_dma"] = {{"eea", eea ? "1" : "0"},
                                               {"ad_personalization", personalized ? "1" : "0"},
                                               {"ad_user_data", personalized ? "1" : "0"}};
      services.attribution->TrackThirdPartySharing(sharing);
    }
  }
  ServicesManager::UpdateConsentStatus();
  // The secondary network is not told here: its adapter reads the consent each time it builds a
  // request.
  if (services.mediation) services.mediation->SetHasUserConsent(personalized);
  MonetizationLogger::Log("Applying Consent Settings...");
}

bool AdsManager::isTablet() const { return Primary && Primary->IsTablet(); }

bool AdsManager::IsLoadingCollapsible() const {
  return Secondary && Secondary->IsLoadingCollapsible;
}

}  // namespace dd::game
