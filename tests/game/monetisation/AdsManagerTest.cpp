#include <thread>

#include "engine/core/Log.h"
#include "game/monetisation/AnalyticsManager.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {
namespace {

using AdsManagerTest = AdsFixture;

bool ViewVisible(ServiceHub& hub, AdKind kind) {
  for (const auto& v : hub.Mediation().Views())
    if (v.kind == kind && v.visible && v.loaded) return true;
  return false;
}

bool SecondaryBannerVisible(ServiceHub& hub) {
  for (const auto& b : hub.AdNetwork().Banners())
    if (b->IsVisible() && b->IsLoaded()) return true;
  return false;
}

TEST_F(AdsManagerTest, TheRewardIsKeptUntilEarnedAndASecondTapWithinTheWindowIsIgnored) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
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
  ASSERT_TRUE(RunUntil([&] { return primary->HasRewarded(false); }, 20));
  hub->CloseNextEarly(AdKind::Rewarded, 1, AdNetworkChoice::Primary);
  int rewards = 0;
  ASSERT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "Ramp_Doll_Fix"));
  Run(3);
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(RunUntil([&] { return primary->HasRewarded(false); }, 20));
  hub->FailNextShows(AdKind::Rewarded, 1, AdNetworkChoice::Primary);
  ASSERT_TRUE(ads->ShowRewarded([&] { rewards += 10; }, "Ramp_Doll_Fix"));
  Run(1);
  EXPECT_EQ(rewards, 10);
  EXPECT_FALSE(static_cast<bool>(ads->OnRewardComplete));
}

TEST_F(AdsManagerTest, NoRewardedAdvertAnywhereShowsItsToast) {
  ServicesConfig config = TestConfig();
  config.primary.formats[Index(AdKind::Rewarded)].fill = 0;
  config.secondary.formats[Index(AdKind::Rewarded)].fill = 0;
  Start(config);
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
  EXPECT_FALSE(ads->HasInterstitial());
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Primary), 1);

  // Within the 10 s cool-down nothing is shown, whatever is loaded.
  ads->ShowInterstitial("FinishLine", false);
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
  Run(5);
  ads->ShowInterstitial("FinishLine", false);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 2);

  // A started rewarded advert restarts the cool-down too.
  Run(11);
  ASSERT_TRUE(ads->HasInterstitial());
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  ASSERT_TRUE(ads->ShowRewarded([] {}, "Level_Skipped"));
  EXPECT_FALSE(ads->HasInterstitial());
  ads->ShowInterstitial("FinishLine", false);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 2);
}

TEST_F(AdsManagerTest, AStaticInterstitialSkipsThePrimaryNetwork) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return secondary->HasInterstitial(false) &&
                                    primary->HasInterstitial(false); }, 20));
  ads->ShowInterstitial("FinishLine", true);
  Run(2);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Primary), 0);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial, AdNetworkChoice::Secondary), 1);
}

TEST_F(AdsManagerTest, ABannerWantedBeforeTheNetworksAreReadyAppearsOnceLoaded) {
  AdsRemoteSettings settings;
  settings.UseSecondaryCollapsible = false;
  Start(TestConfig(), settings);
  Run(1.0 / 60.0);
  ads->ShowBanner();
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::Banner); }, 20));
  EXPECT_FALSE(SecondaryBannerVisible(*hub));
  ads->HideBanner();
  Run(0.5);
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
}

TEST_F(AdsManagerTest, TheCollapsibleBannerComesFirstThenTheOrdinaryPathTakesOver) {
  Start();
  // As in the game: the main scene asks for the banner once the networks have started.
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized && secondary->isInitialized; }, 20));
  ads->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return SecondaryBannerVisible(*hub); }, 20));
  EXPECT_TRUE(secondary->IsLoadingCollapsible);
  EXPECT_FALSE(ads->UseSecondaryCollapsible);  // one collapsible request per run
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
  ASSERT_TRUE(RunUntil([&] { return ViewVisible(*hub, AdKind::MRec) &&
                                    ViewVisible(*hub, AdKind::Banner); }, 20));
  ads->HideAllBanners();
  Run(0.2);
  EXPECT_FALSE(ViewVisible(*hub, AdKind::MRec));
  EXPECT_FALSE(ViewVisible(*hub, AdKind::Banner));
  ads->ResumeAllBanners();
  Run(0.2);
  EXPECT_TRUE(ViewVisible(*hub, AdKind::MRec));
  EXPECT_TRUE(ViewVisible(*hub, AdKind::Banner));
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
  EXPECT_TRUE(secondary->ShowAppOpenOnLoad || hub->AdvertsShown(AdKind::AppOpen) == 1);
}

TEST_F(AdsManagerTest, ASecondAdvertLayerRemovesItself) {
  Start();
  SceneObject* other = world->CreateObject("AdsManager (2)");
  auto* second = other->AddComponent<AdsManager>();
  EXPECT_EQ(AdsManager::Instance, ads);
  Ref<SceneObject> ref(other);
  Run(0.1);
  EXPECT_FALSE(static_cast<bool>(ref));
  EXPECT_EQ(AdsManager::Instance, ads);
  (void)second;
}

}  // namespace
}  // namespace dd::game
