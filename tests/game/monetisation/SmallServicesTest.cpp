/*
 * Boots the game with a simulated device and simulated services, sometimes several times in one
 * test, and checks the small monetisation pieces: the no-internet popup, the touch that holds back
 * the app-open advert, the rewarded button and the test-advert set-up. Each test shapes the launch
 * through options or preset store values, lets game time pass with Run or RunUntil, then compares
 * what the scene, the hub and the recorded events show. AdsManager::Instance is used after Boot,
 * once there is a running game behind it.
 */
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/content/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/AvoidAppOpen.h"
#include "game/monetisation/InternetPanelManager.h"
#include "game/monetisation/NoInternetPanel.h"
#include "game/monetisation/PrivacyPolicyBtn.h"
#include "game/monetisation/RewardedAdAdapter.h"
#include "tests/game/monetisation/AppFixture.h"

namespace dd::game {
namespace {

class SmallServicesTest : public AppFixture {
 protected:
  // Each schedule entry is a time in seconds and the online state from then on: {12.0, true}
  // starts offline and connects at 12 s. The language matters because it decides how the retry
  // button helps.
  GameAppOptions Offline(std::vector<std::pair<double, bool>> schedule = {},
                         std::string language = "English") {
    GameAppOptions o = Options();
    o.services->connectivity.online = false;
    o.services->connectivity.schedule = std::move(schedule);
    o.device.systemLanguage = std::move(language);
    return o;
  }
  NoInternetPanel* Popup() { return Find<NoInternetPanel>(); }
  // Needs both the stopped clock and the paused mixer, so a false result means that at least one
  // of them is running.
  bool Paused() {
    return world().time().timeScale == 0.0f && world().GetSystem<AudioMixer>()->paused();
  }
  int PopupEvents(const char* what) {
    return Events("Monetization", std::string("{\"InternetPopup\":\"") + what + "\"}");
  }
};

TEST_F(SmallServicesTest, OfflineAtStartThePopupPausesTheGameUntilTheConnectionReturns) {
  Boot(Offline({{12.0, true}}));
  Run(1);
  AdsManager::Instance->ShowBanner();  // wanted before the popup
  // Brings the clock to 2.9 s; with the 0.3 s window below, the popup has to appear between 2.9
  // and 3.2 s.
  Run(1.9);
  EXPECT_EQ(Popup(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Popup() != nullptr; }, 0.3)) << "about 3 s in";
  Run(0.1);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(PopupEvents("Show"), 1);
  EXPECT_FALSE(AdsManager::Instance->BannerStatus);
  // Remembers that a banner was wanted while the popup hides it, so that it can come back when the
  // popup goes.
  EXPECT_TRUE(AdsManager::Instance->BannerWasActive);
  // Nothing of the game moves meanwhile: the loading bar holds the main scene back.
  Run(8);
  // The clock is now between 11.0 and 11.3 s, still short of the reconnection at 12 s.
  EXPECT_EQ(world().scenes().activeSceneIndex(), 0);
  ASSERT_NE(Popup(), nullptr);
  // Back online at 12 s: gone by the next look, at most 2 s later.
  ASSERT_TRUE(RunUntil([&] { return Popup() == nullptr; }, 2.2));
  Run(0.1);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(PopupEvents("Hide"), 1);
  EXPECT_TRUE(AdsManager::Instance->BannerStatus);
  // The advert layer's start-up, held back while offline, goes on.
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance->Primary->isInitialized; }, 10));
}

TEST_F(SmallServicesTest, TheRetryButtonRemovesThePopupOrHelpsToGetOnline) {
  struct Case {
    const char* language;
    bool onlineAtRetry;
    bool toast, picker, removed;
  };
  const Case cases[] = {
      {"English", false, true, false, false},
      {"Deutsch", false, false, true, false},
      {"Deutsch", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.onlineAtRetry ? ", online" : ", offline"));
    Boot(Offline({}, c.language));
    ASSERT_TRUE(RunUntil([&] { return Popup() != nullptr; }, 4));
    Run(0.1);
    if (c.onlineAtRetry) hub().SetOnline(true);
    // Taken just before the click, so that a toast shown earlier is not mistaken for the button's
    // answer.
    const int toasts = hub().Toast().Count();
    Click(Popup()->gameObject().Find("Popup/RetryButton"));
    Run(0.1);
    EXPECT_EQ(hub().Toast().Count() > toasts, c.toast);
    if (c.toast) {
      EXPECT_EQ(hub().LastToast()->text, "No Internet Connection!");
    }
    // An absolute count: the Deutsch offline case leaves 1 and the next case expects 0, so this
    // relies on each Boot starting the count afresh.
    EXPECT_EQ(hub().WifiPicker().Count(), c.picker ? 1 : 0);
    EXPECT_EQ(Popup() == nullptr, c.removed);
  }
}

TEST_F(SmallServicesTest, WithThePopupSwitchedOffNoPopupIsEverMade) {
  AdsRemoteSettings settings;
  settings.ShowInternetPopup = false;
  // Covers being offline at the start and losing the connection again at 9 s; the run to 15 s
  // leaves 6 s after that loss, twice the delay of about 3 s before a popup.
  Boot(Offline({{5.0, true}, {9.0, false}}),
       [&](KeyValueStore& s) { s.SetString("Remote_AdSettings", settings.ToJson()); });
  Run(15);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(PopupEvents("Show"), 0);
  EXPECT_EQ(world().time().timeScale, 1.0f);
}

TEST_F(SmallServicesTest, TheFirstTouchAfterASecondStopsTheAppOpenAdvertOnLoad) {
  struct Case {
    double touchAt;  // seconds
    int appOpens;
  };
  for (const Case c : {Case{0.5, 1}, Case{1.5, 0}}) {
    SCOPED_TRACE(c.touchAt);
    // Not the first run: the advert layer may show the first app-open advert as it loads.
    Boot(Options(), [](KeyValueStore& s) {
      s.SetInt("FirstLaunch", 1);
      s.SetInt("PrivacyPolicy", 1);
    });
    Run(c.touchAt);
    Input& input = *world().GetSystem<Input>();
    input.Queue(PointerEvent{PointerPhase::Down, 270, 480, 0});
    Run(0.1);
    input.Queue(PointerEvent{PointerPhase::Up, 270, 480, 0});
    Run(0.1);
    // True means the app-open advert may still be shown: a touch at 0.5 s leaves the flag set, one
    // at 1.5 s clears it.
    EXPECT_EQ(AvoidAppOpen::flag, c.appOpens == 1);
    Run(8);
    EXPECT_EQ(hub().AdvertsShown(AdKind::AppOpen), c.appOpens);
  }
}

TEST_F(SmallServicesTest, TheRewardedButtonRunsItsHandlersWhenTheRewardIsEarned) {
  Boot(Options());
  // A button of the main scene.
  ASSERT_TRUE(RunUntil([&] { return world().scenes().activeSceneIndex() == 1; }, 10));
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance->HasRewarded(); }, 20));
  SceneObject* obj = world().CreateObject("RewardButton");
  obj->AddComponent<PrivacyPolicyBtn>();
  auto* adapter = obj->AddComponent<RewardedAdAdapter>();
  adapter->PlacementName = "Gift_Box";
  // The handler is named as component and method, with the object that carries the component; that
  // is why PrivacyPolicyBtn was added to the same object.
  adapter->OnRewardComplete.entries.push_back(
      {"PrivacyPolicyBtn.VisitWebsite", Ref<SceneObject>(obj)});
  adapter->CallRewardedAd();
  EXPECT_EQ(AnalyticsManager::PlacementName, "Gift_Box");
  // The placement is recorded during the call itself, but the handlers wait for the reward, so no
  // page is open yet.
  EXPECT_EQ(hub().Browser().Count(), 0);
  Run(2);
  EXPECT_EQ(hub().Browser().LastUrl().value_or(""), AdsManager::Instance->PrivacyPolicy);

  // A reward that comes after the button has gone has no one to go to.
  Run(2);
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance->HasRewarded(); }, 20));
  adapter->CallRewardedAd();
  // Destroyed straight after the call, before any time passes, so the reward arrives with its
  // button gone. The browser count stays at the 1 from the first reward.
  world().Destroy(obj);
  Run(2);
  EXPECT_EQ(hub().Browser().Count(), 1);
}

TEST_F(SmallServicesTest, TestAdvertsRegisterThisDeviceAndAskForTheTestUnits) {
  GameAppOptions o = Options();
  o.writeServiceLogs = true;
  o.device.advertisingId = "sim-device-42";
  Boot(o);
  // Set after Boot but before time runs on to let both networks initialise, so the flag is in
  // place when they register the device and load.
  AdsManager::Instance->TestAds = true;
  ASSERT_TRUE(RunUntil(
      [] {
        return AdsManager::Instance->Primary->isInitialized &&
               AdsManager::Instance->Secondary->isInitialized;
      },
      10));
  Run(1);
  EXPECT_EQ(hub().Mediation().TestDevices(), std::vector<std::string>{"sim-device-42"});
  int loads = 0;
  for (const auto& r : ServiceRecords(dataDir, "ads")) {
    if (r.value("ev", "") != "load" || r.value("net", "") != "secondary") continue;
    ++loads;
    // A record without the field counts as false and fails, naming its unit.
    EXPECT_TRUE(r.value("test", false)) << r.value("unit", "");
  }
  // Without this minimum the loop would pass when no load had been recorded at all.
  EXPECT_GE(loads, 3);  // rewarded, interstitial, app-open
}

}  // namespace
}  // namespace dd::game
