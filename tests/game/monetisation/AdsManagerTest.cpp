/*
 * Exercises the advert layer on two simulated networks: what it shows, which network supplies it,
 * and when it refuses. A typical test calls Start, waits with RunUntil for a load, makes a
 * request, and then uses Run to let the networks' callbacks arrive and be carried to the main
 * thread. Results are read from the hub's advert counts, toasts, analytics events and banner
 * views. The lengths given to Run matter, because the interstitial cool-down and the app-open
 * hold-off are measured in game time. The store outlives a world, so tests that restart choose
 * whether the next run counts as a first one.
 */
#include <thread>

#include "engine/core/Log.h"
#include "game/monetisation/AnalyticsManager.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {
namespace {

using AdsManagerTest = AdsFixture;

// Looks only at the mediation side, which serves the primary network. A view that is wanted but
// still loading does not count, so RunUntil can use this to wait for the load.
bool ViewVisible(ServiceHub& hub, AdKind kind) {
  for (const auto& v : hub.Mediation().Views())
    if (v.kind == kind && v.visible && v.loaded) return true;
  return false;
}

// The same test for the secondary network, whose banners live in a list of their own. Keeping the
// two apart lets a test tell which network's banner is on screen.
bool SecondaryBannerVisible(ServiceHub& hub) {
  for (const auto& b : hub.AdNetwork().Banners())
    if (b->IsVisible() && b->IsLoaded()) return true;
  return false;
}

TEST_F(AdsManagerTest, TheRewardIsKeptUntilEarnedAndASecondTapWithinTheWindowIsIgnored) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  // The networks call back on their own threads, so comparing ids shows that the reward was
  // carried over to this one.
  const auto mainId = std::this_thread::get_id();
  int first = 0, second = 0;
  bool onMain = false;
  ASSERT_TRUE(ads->ShowRewarded(
      [&] {
        ++first;
        onMain = std::this_thread::get_id() == mainId;
      },
      "Level_Skipped"));
  EXPECT_EQ(AnalyticsManager::PlacementName, "Level_Skipped");
  // The second tap, 0.5 s later, is refused without a word: no new toast, and the first request's
  // placement name stays.
  const int toasts = hub->Toast().Count();
  Run(0.5);
  EXPECT_FALSE(ads->ShowRewarded([&] { ++second; }, "Multiplier_Reward"));
  EXPECT_EQ(hub->Toast().Count(), toasts);
  EXPECT_EQ(AnalyticsManager::PlacementName, "Level_Skipped");
  Run(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Rewarded), 1);
}

TEST_F(AdsManagerTest, OfflineRequestsAreRefusedWithTheirToastEvenWithAnAdvertLoaded) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  // Cut off only after an advert has loaded, so the refusal comes from the connection and not from
  // a lack of adverts.
  hub->SetOnline(false);
  int rewards = 0;
  EXPECT_FALSE(ads->ShowRewarded([&] { ++rewards; }, "Level_Skipped"));
  ASSERT_TRUE(hub->LastToast().has_value());
  EXPECT_EQ(hub->LastToast()->text, "Sorry, No Internet Connection!");
  EXPECT_EQ(hub->LastToast()->length, ToastLength::Long);
  // Refused before the window opens: back online, the next tap goes through at once.
  hub->SetOnline(true);
  EXPECT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "Level_Skipped"));
  Run(3);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, ClosedEarlyNeverRewardsButAFailedDisplayOnThePrimaryNetworkDoes) {
  Start();
  // Waits on the primary network itself, because the early close and the failed display are queued
  // for that network alone.
  ASSERT_TRUE(RunUntil([&] { return primary->HasRewarded(false); }, 20));
  hub->CloseNextEarly(AdKind::Rewarded, 1, AdNetworkChoice::Primary);
  int rewards = 0;
  ASSERT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "Ramp_Doll_Fix"));
  Run(3);
  EXPECT_EQ(rewards, 0);

  // The first advert has been used up, so another must load before the second half.
  ASSERT_TRUE(RunUntil([&] { return primary->HasRewarded(false); }, 20));
  hub->FailNextShows(AdKind::Rewarded, 1, AdNetworkChoice::Primary);
  // Adds 10 rather than 1, so a late reward from the first request would show up as 11.
  ASSERT_TRUE(ads->ShowRewarded([&] { rewards += 10; }, "Ramp_Doll_Fix"));
  Run(1);
  EXPECT_EQ(rewards, 10);
  // The stored callback is cleared once paid, so a later event cannot pay it again.
  EXPECT_FALSE(static_cast<bool>(ads->OnRewardComplete));
}

TEST_F(AdsManagerTest, NoRewardedAdvertAnywhereShowsItsToast) {
  ServicesConfig config = TestConfig();
  // With a fill of 0 on both networks, neither has a rewarded advert to offer.
  config.primary.formats[Index(AdKind::Rewarded)].fill = 0;
  config.secondary.formats[Index(AdKind::Rewarded)].fill = 0;
  Start(config);
  // Gives both networks time to start and try to load, so the toast is about missing adverts and
  // not about a slow start.
  Run(15);
  int rewards = 0;
  EXPECT_FALSE(ads->ShowRewarded([&] { ++rewards; }, "Level_Skipped"));
  ASSERT_TRUE(hub->LastToast().has_value());
  EXPECT_EQ(hub->LastToast()->text, "Video Ad not Available!");
  EXPECT_EQ(hub->LastToast()->length, ToastLength::Short);
  Run(3);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsManagerTest, InterstitialsKeepTheirCoolDownAndARewardedAdvertRestartsIt) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return primary->HasInterstitial(false); }, 20));
  ads->ShowInterstitial("InGame_Restart", false);
  EXPECT_EQ(AnalyticsManager::PlacementName, "InGame_Restart");
  // The cool-down counts from the request, so this is false at once, even before the advert has
  // finished.
  EXPECT_FALSE(ads->HasInterstitial());
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Primary), 1);

  // Within the 10 s cool-down nothing is shown, whatever is loaded.
  ads->ShowInterstitial("FinishLine", false);
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
  // 3 + 3 + 5 = 11 s have now passed since the first request, just over the 10 s. The refused
  // request at 3 s did not restart the cool-down, or it would last until 13 s.
  Run(5);
  ads->ShowInterstitial("FinishLine", false);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 2);

  // A started rewarded advert restarts the cool-down too.
  Run(11);
  ASSERT_TRUE(ads->HasInterstitial());
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  ASSERT_TRUE(ads->ShowRewarded([] {}, "Level_Skipped"));
  // Availability flips from true to false with no interstitial shown in between, so the rewarded
  // advert alone caused it.
  EXPECT_FALSE(ads->HasInterstitial());
  ads->ShowInterstitial("FinishLine", false);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 2);
}

TEST_F(AdsManagerTest, AStaticInterstitialSkipsThePrimaryNetwork) {
  Start();
  // Both networks hold an interstitial, so the result depends on the `true` argument and not on
  // which one happened to load.
  ASSERT_TRUE(RunUntil(
      [&] { return secondary->HasInterstitial(false) && primary->HasInterstitial(false); }, 20));
  ads->ShowInterstitial("FinishLine", true);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Primary), 0);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Secondary), 1);
}

TEST_F(AdsManagerTest, ABannerWantedBeforeTheNetworksAreReadyAppearsOnceLoaded) {
  AdsRemoteSettings settings;
  // Otherwise the secondary network's collapsible banner would come first and the primary's
  // ordinary path would not be what is tested.
  settings.UseSecondaryCollapsible = false;
  Start(TestConfig(), settings);
  Run(1.0 / 60.0);
  // Only one frame has run and no network has started; the layer must remember the wish and act on
  // it after the load.
  ads->ShowBanner();
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 20));
  EXPECT_FALSE(SecondaryBannerVisible(*hub));
  ads->HideBanner();
  Run(0.5);
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
}

TEST_F(AdsManagerTest, ADestroyedPrimaryBannerStaysQuietAndComesBackWhenWantedAgain) {
  AdsRemoteSettings settings;
  settings.UseSecondaryCollapsible = false;
  Start(TestConfig(), settings);
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 20));
  ads->DestroyBanner();
  // Time for late callbacks of the destroyed view to arrive; they must not set the loaded flag
  // again.
  Run(1.0);
  EXPECT_FALSE(primary->bannerCreated);
  EXPECT_FALSE(primary->bannerLoaded) << "nothing of the old view is taken in";
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
  // The network was listened to once, at start-up: the new view is heard without subscribing.
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return primary->bannerLoaded && ViewVisible(*hub, AdKind::Banner); }, 20));
}

TEST_F(AdsManagerTest, TheCollapsibleBannerComesFirstThenTheOrdinaryPathTakesOver) {
  Start();
  // As in the game: the main scene asks for the banner once the networks have started.
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized && secondary->isInitialized; }, 20));
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return SecondaryBannerVisible(*hub); }, 20));
  // The flag stays true while the collapsible banner is on screen, not just until it has loaded.
  EXPECT_TRUE(secondary->IsLoadingCollapsible);
  EXPECT_FALSE(ads->UseSecondaryCollapsible);  // one collapsible request per run
  // Collapsing the banner is what hands over: the primary's banner appears, the flag clears and
  // the secondary's banner goes.
  ASSERT_TRUE(hub->CollapseBanner());
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 10));
  EXPECT_FALSE(secondary->IsLoadingCollapsible);
  EXPECT_FALSE(SecondaryBannerVisible(*hub));
}

TEST_F(AdsManagerTest, MediumRectangleAndTheHideAllResumeAllPair) {
  AdsRemoteSettings settings;
  settings.UseSecondaryCollapsible = false;
  Start(TestConfig(), settings);
  Run(1.0 / 60.0);
  ads->ShowMREC();
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil(
      [&] { return ViewVisible(*hub, AdKind::MRec) && ViewVisible(*hub, AdKind::Banner); }, 20));
  // Hiding all keeps the wish for each banner, so resuming brings back both without a new ShowMREC
  // or ShowBanner.
  ads->HideAllBanners();
  Run(0.2);
  EXPECT_FALSE(ViewVisible(*hub, AdKind::MRec));
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
  ads->ResumeAllBanners();
  Run(0.2);
  EXPECT_TRUE(ViewVisible(*hub, AdKind::MRec));
  EXPECT_TRUE(ViewVisible(*hub, AdKind::Banner));
  // HideMREC withdraws the wish for that one banner, so the hide and resume pair that follows
  // restores only the ordinary banner.
  ads->HideMREC();
  ads->HideAllBanners();
  ads->ResumeAllBanners();
  Run(0.2);
  EXPECT_FALSE(ViewVisible(*hub, AdKind::MRec));
  EXPECT_TRUE(ViewVisible(*hub, AdKind::Banner));
}

TEST_F(AdsManagerTest, PrivacyPolicyOpensTheBrowserOrSaysItIsMissing) {
  Start();
  Run(1);
  ads->VisitPrivacyPolicy();
  ASSERT_TRUE(hub->LastToast().has_value());
  EXPECT_EQ(hub->LastToast()->text, "PrivacyPolicy is missing!");
  // Asking for the policy pushes the app-open timer about 5 s ahead even when the address is
  // missing; 4.9 leaves a little slack.
  EXPECT_GT(ads->AppOpenTimer, world->time().time + 4.9);
  ads->PrivacyPolicy = "https://example.com/privacy";
  ads->VisitPrivacyPolicy();
  EXPECT_EQ(hub->Browser().LastUrl().value_or(""), "https://example.com/privacy");
}

TEST_F(AdsManagerTest, FirstRunRecordsItselfAndReportsTheVersionOnce) {
  Start();
  Run(10);
  EXPECT_EQ(store.GetInt("FirstLaunch"), 1);
  EXPECT_EQ(store.GetInt("PrivacyPolicy"), 1);
  // Start was given default settings, so their JSON text is what a first run must store.
  EXPECT_EQ(store.GetString("Remote_AdSettings"), AdsRemoteSettings{}.ToJson());
  EXPECT_FALSE(store.GetString("AppVersion").empty());
  EXPECT_EQ(hub->CountAnalytics("Monetization") >= 1, true);
  bool versionSent = false;
  for (const auto& r : hub->AnalyticsEvents().Recent(64))
    versionSent = versionSent || r.body == R"({"Version":{"4.1.0":"October 01, 2024"}})";
  EXPECT_TRUE(versionSent);
  // The first run never shows an app-open advert on load.
  EXPECT_FALSE(primary->ShowAppOpenOnLoad);
  EXPECT_FALSE(secondary->ShowAppOpenOnLoad);

  // The next run of the same version sends nothing and may show one on load.
  TearDown();
  SetUp();
  Start();
  Run(10);
  int versions = 0;
  for (const auto& r : hub->AnalyticsEvents().Recent(64))
    versions += r.body.find("\"Version\"") != std::string::npos;
  EXPECT_EQ(versions, 0);
  // Either outcome will do after 10 s: the secondary network is still set to show one on load, or
  // one has already been shown.
  EXPECT_TRUE(secondary->ShowAppOpenOnLoad || hub->AdvertsShown(AdKind::AppOpen) == 1);
}

TEST_F(AdsManagerTest, ASecondAdvertLayerRemovesItself) {
  Start();
  SceneObject* other = world->CreateObject("AdsManager (2)");
  auto* second = other->AddComponent<AdsManager>();
  // The newcomer must not take over Instance even for a moment, so this is checked before any
  // frame runs.
  EXPECT_EQ(AdsManager::Instance, ads);
  // Refers to the scene object and not the component: the whole duplicate object has to go, not
  // just its advert layer.
  Ref<SceneObject> ref(other);
  Run(0.1);
  EXPECT_FALSE(static_cast<bool>(ref));
  EXPECT_EQ(AdsManager::Instance, ads);
  (void)second;
}

}  // namespace
}  // namespace dd::game

namespace dd::game {
namespace {

TEST_F(AdsManagerTest, WithoutTheSecondaryNetworkEveryFormatComesFromThePrimary) {
  AdsRemoteSettings settings;
  settings.UseSecondarySDK = false;
  settings.UseSecondaryAppopen = false;
  settings.UseSecondaryCollapsible = false;
  Start(TestConfig(), settings);
  ASSERT_TRUE(
      RunUntil([&] { return primary->HasInterstitial(false) && primary->HasRewarded(false); }, 20));
  // Checked once the primary has adverts ready, so the secondary network has had its chance to
  // start and was left alone.
  EXPECT_FALSE(hub->AdNetwork().IsInitialized());
  ads->ShowInterstitial("FinishLine", false);
  Run(2);
  int rewards = 0;
  ASSERT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "Level_Skipped"));
  Run(2);
  // The banner has to be up before the app-open advert, or the last check could not show that it
  // came back.
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 20));
  Run(5);  // past the app-open hold-off of the rewarded advert
  ASSERT_TRUE(
      RunUntil([&] { return hub->Mediation().IsAdReady(AdKind::AppOpen, "p-appopen"); }, 10));
  ads->ShowAppOpen();
  Run(2);
  EXPECT_EQ(rewards, 1);
  // Each of the three kinds was asked for exactly once above, so the primary's count must be 1 and
  // the secondary's 0.
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
    EXPECT_EQ(hub->AdvertsShown(kind, AdNetworkChoice::Primary), 1) << ToString(kind);
    EXPECT_EQ(hub->AdvertsShown(kind, AdNetworkChoice::Secondary), 0) << ToString(kind);
  }
  EXPECT_TRUE(hub->AdNetwork().Banners().empty());
  // The app-open advert hid the banner while it was up and gave it back afterwards.
  EXPECT_TRUE(ViewVisible(*hub, AdKind::Banner));
}

TEST_F(AdsManagerTest, ReturningToTheGameShowsAnAppOpenAdvertOnlyAfterTheHoldOff) {
  struct Case {
    const char* before;  // what happened just before the player left
    double away;         // seconds of game time until focus comes back
    bool family;
    int appOpens;
  };
  // The rows sit on both sides of the hold-off of about 5 s: returning 3 s after an advert shows
  // nothing, 6 s after shows one. A visit to the privacy policy holds it off as an advert does,
  // and family mode rules it out altogether.
  const Case cases[] = {
      {"nothing", 1, false, 1},  {"interstitial", 3, false, 0}, {"interstitial", 6, false, 1},
      {"rewarded", 3, false, 0}, {"rewarded", 6, false, 1},     {"privacy policy", 3, false, 0},
      {"nothing", 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.family ? ", family" : ""));
    // Each row starts as a first run, which shows no app-open advert on load, so one counted below
    // can only come from the return to the game.
    Restart(true);
    // Has to be set before Start, which calls it while the advert layer is being built.
    configure = [&](AdsManager& a) { a.IsForFamily = c.family; };
    Start();
    ASSERT_TRUE(RunUntil(
        [&] { return NetworksReady() && ads->HasInterstitial() && ads->HasRewarded(); }, 20));
    Run(4);  // the app-open advert has loaded too
    const std::string what = c.before;
    if (what == "interstitial") ads->ShowInterstitial("FinishLine", false);
    if (what == "rewarded") {
      ASSERT_TRUE(ads->ShowRewarded([] {}, "Level_Skipped"));
    }
    if (what == "privacy policy") ads->VisitPrivacyPolicy();
    Run(c.away);
    // Focus is lost and regained in the same moment; `away` was already run above, so it measures
    // the time since the event in `before`.
    world->SendFocus(false);
    world->SendFocus(true);
    Run(2);
    EXPECT_EQ(hub->AdvertsShown(AdKind::AppOpen), c.appOpens);
  }
}

TEST_F(AdsManagerTest, AFailedPrimaryLoadIsRetriedOnceThenWaitsToBeAskedAgain) {
  struct Case {
    int failures;
    bool readyUnasked;  // an interstitial arrives without anyone asking
  };
  // With one failure the automatic retry gets an advert. With two the retry fails as well, and no
  // third attempt is made until someone asks.
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.failures);
    Restart(true);
    AdsRemoteSettings settings;
    settings.UseSecondarySDK = false;
    settings.UseSecondaryCollapsible = false;
    Start(TestConfig(), settings);
    // Queued before the network has started, so its very first interstitial load is the one that
    // fails.
    hub->FailNextLoads(AdKind::Interstitial, c.failures, AdNetworkChoice::Primary);
    ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
    Run(12);
    EXPECT_EQ(primary->HasInterstitial(false), c.readyUnasked);
    if (c.readyUnasked) continue;
    EXPECT_FALSE(primary->reqInterstitialOnFail);
    // Asking again loads one; once one is ready a later failure may be retried again.
    EXPECT_FALSE(primary->HasInterstitial(true));
    ASSERT_TRUE(RunUntil([&] { return primary->HasInterstitial(false); }, 5));
    EXPECT_TRUE(primary->reqInterstitialOnFail);
  }
}

TEST_F(AdsManagerTest, FamilyModeLoadsNoAppOpenAdvertsAndMarksRequestsChildDirected) {
  ServicesConfig config = TestConfig();
  // The loads are counted from the services' record files, which the usual test configuration does
  // not write.
  config.writeLogs = true;
  configure = [](AdsManager& a) { a.IsForFamily = true; };
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return NetworksReady() && ads->HasRewarded(); }, 20));
  Run(5);
  // Even a direct request must show nothing in family mode.
  ads->ShowAppOpen();
  Run(2);
  EXPECT_TRUE(hub->AdNetwork().RequestConfiguration().tagForChildDirectedTreatment);
  int appOpenLoads = 0, secondaryLoads = 0;
  for (const auto& r : ServiceRecords(dataDir, "ads")) {
    if (r.value("ev", "") != "load") continue;
    appOpenLoads += r.value("kind", "") == "app_open";
    if (r.value("net", "") == "secondary") {
      ++secondaryLoads;
      EXPECT_TRUE(r.value("child_directed", false));
    }
  }
  EXPECT_EQ(appOpenLoads, 0);
  // Makes sure the loop met at least one secondary load, as the child-directed check runs only for
  // those.
  EXPECT_GT(secondaryLoads, 0);
  EXPECT_EQ(hub->AdvertsShown(AdKind::AppOpen), 0);
}

TEST_F(AdsManagerTest, TheCollapsibleBannerIsRequestedOncePerRun) {
  ServicesConfig config = TestConfig();
  config.writeLogs = true;
  // A short refresh brings the collapsible banner's second load quickly, so no collapse by the
  // player is needed here.
  config.secondary.bannerRefreshSeconds = 2;
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return NetworksReady(); }, 20));
  ads->ShowBanner();
  // Its second load (a refresh) hands over to the ordinary path within about 3 s.
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 15));
  EXPECT_FALSE(secondary->IsLoadingCollapsible);
  // Wanting the banner again in the same run must take the ordinary path; the 10 s leave time for
  // several refreshes.
  ads->HideBanner();
  ads->ShowBanner();
  Run(10);
  int collapsible = 0;
  for (const auto& r : ServiceRecords(dataDir, "ads"))
    collapsible += r.value("ev", "") == "load" && r.value("collapsible", false);
  EXPECT_EQ(collapsible, 1);
}

TEST_F(AdsManagerTest, StoredSettingsThatDoNotReadAreReplacedByTheDefaults) {
  AdsRemoteSettings defaults;
  defaults.NextInterstitialDelay = 25;
  // The closing brace is missing, so the text does not parse and its 4 is not used: the default 25
  // applies, the stored text is rewritten and one warning is logged.
  store.SetString("Remote_AdSettings", "{\"NextInterstitialDelay\": 4");
  Start(TestConfig(), defaults);
  Run(1.0 / 60.0);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 25);
  EXPECT_EQ(store.GetString("Remote_AdSettings"), defaults.ToJson());
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Remote_AdSettings"), 1);

  // A stored copy that reads is what the next run starts with.
  AdsRemoteSettings stored;
  stored.NextInterstitialDelay = 3;
  // Keeps the store, so this is a later run; the stored 3 then wins over the default 25.
  Restart(false);
  store.SetString("Remote_AdSettings", stored.ToJson());
  Start(TestConfig(), defaults);
  Run(1.0 / 60.0);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 3);
}

TEST_F(AdsManagerTest, CallbacksForAnAdvertLayerThatHasGoneAreDropped) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  ASSERT_TRUE(ads->ShowRewarded([] { FAIL() << "a reward after the layer was destroyed"; },
                                "Level_Skipped"));
  // The reward and close arrive on the network's thread while the layer is being destroyed.
  hub->Advance(0.6);
  world->DestroyImmediate(&ads->gameObject());
  EXPECT_EQ(AdsManager::Instance, nullptr);
  // Frames run again and must empty the queue without reaching the reward callback, which would
  // fail the test. `ads` points at a destroyed object by now and must not be used.
  Run(2);
  EXPECT_EQ(ThreadDispatcher::Pending(), 0u);
}

}  // namespace
}  // namespace dd::game
