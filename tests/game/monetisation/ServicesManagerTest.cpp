/*
 * Covers the start-up of ServicesManager and what depends on it: remote settings, typed remote
 * values, advert revenue and the logging switch. On start the platform comes up, the remote values
 * are fetched, and the advert settings are replaced and stored before the networks start. Revenue
 * goes through AnalyticsManager to analytics, the platform and attribution. Most tests prepare the
 * store or the server's file first, then call Start and run the clock until the state they need is
 * reached.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "engine/services/MediationTypes.h"
#include "engine/ui/Button.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ServicesManager.h"
#include "game/monetisation/UseLogsToggle.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {
namespace {

using ServicesManagerTest = AdsFixture;

// An empty name matches all events of the kind. The order of Recent is kept, and LastRevenue
// relies on it by taking the last entry as the newest.
std::vector<AnalyticsRecord> Of(ServiceHub& hub, AnalyticsRecord::Kind kind,
                                const std::string& name = {}) {
  std::vector<AnalyticsRecord> out;
  for (const auto& r : hub.AnalyticsEvents().Recent(4096))
    if (r.kind == kind && (name.empty() || r.name == name)) out.push_back(r);
  return out;
}

int RemoteSettingsEvents(ServiceHub& hub) {
  int n = 0;
  for (const auto& r : Of(hub, AnalyticsRecord::Kind::Event, "Monetization"))
    n += r.body.rfind("{\"RemoteSettings\":", 0) == 0;
  return n;
}

TEST_F(ServicesManagerTest, TheRemoteAdvertSettingsReplaceTheLocalOnesWhenTheyRead) {
  struct Case {
    const char* server;  // remote_config.json; empty: no file
    int delay;           // NextInterstitialDelay in force afterwards
    int reports;         // "RemoteSettings" events
    int warnings;
  };
  // Three outcomes beyond "nothing sent". "{ }" is longer than two characters and reads as JSON,
  // so it is reported though no value changes. "not json" can't be read, so it gives a warning and
  // no report. A "soon" where a number belongs gives both: the object is read, but that field
  // keeps its 10.
  const Case cases[] = {
      {"", 10, 0, 0},
      {R"({"AdsSettings": {}})", 10, 0, 0},  // "{}": two characters, no settings
      {R"({"AdsSettings": "{ }"})", 10, 1, 0},
      {R"({"AdsSettings": {"NextInterstitialDelay": 20, "UseSecondarySDK": false}})", 20, 1, 0},
      {R"({"AdsSettings": "not json"})", 10, 0, 1},
      {R"({"AdsSettings": {"NextInterstitialDelay": "soon"}})", 10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    Restart(true);
    // Has to be in place before Start, which sets off the fetch.
    if (*c.server) WriteRemoteConfig(dataDir, c.server);
    logs.Clear();
    Start();
    ASSERT_TRUE(RunUntil([&] { return NetworksReady(); }, 20));
    EXPECT_TRUE(ServicesManager::isConfigReady);  // no file is a server without values
    EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, c.delay);
    EXPECT_EQ(RemoteSettingsEvents(*hub), c.reports);
    EXPECT_EQ(logs.Count(LogLevel::Warn, "remote setting 'AdsSettings'"), c.warnings);
    // What is in force is what the next run starts with.
    EXPECT_EQ(store.GetString("Remote_AdSettings"), AdsManager::RemoteSettings().ToJson());
  }
}

TEST_F(ServicesManagerTest, RemoteSettingsArriveBeforeTheNetworksStartAndChooseThem) {
  WriteRemoteConfig(dataDir, R"({"AdsSettings": {"UseSecondarySDK": false,
      "UseSecondaryAppopen": false, "UseSecondaryCollapsible": false}})");
  Start();
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
  // Extra time after the primary network is up, so that a secondary network starting late would
  // still be noticed.
  Run(2);
  EXPECT_FALSE(hub->AdNetwork().IsInitialized());
  EXPECT_FALSE(ads->UseSecondarySDK);
}

TEST_F(ServicesManagerTest, AFailedFetchChangesNothing) {
  WriteRemoteConfig(dataDir, R"({"AdsSettings": {"NextInterstitialDelay": 20}})");
  ServicesConfig config = TestConfig();
  // The file holds a delay of 20 but the fetch fails, so the 10 expected below can only be the
  // local value.
  config.remoteConfig.fail = true;
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return NetworksReady(); }, 20));
  // The platform itself is up; only the fetch failed. The networks start all the same, so a
  // missing answer doesn't hold back the adverts.
  EXPECT_TRUE(ServicesManager::hasInitialized);
  EXPECT_FALSE(ServicesManager::isConfigReady);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 10);
  EXPECT_EQ(RemoteSettingsEvents(*hub), 0);
}

TEST_F(ServicesManagerTest, TypedRemoteValuesFallBackToTheStoredOnes) {
  Start();
  // Not fetched yet: the stored value, else the default, which is stored.
  store.SetInt("Remote_Lives", 7);
  // The stored value is kept under the name with "Remote_" in front, and it wins over the default
  // of 3.
  EXPECT_EQ(ServicesManager::GetRemoteValueInteger("Lives", 3), 7);
  EXPECT_EQ(ServicesManager::GetRemoteValueInteger("Hearts", 3), 3);
  EXPECT_EQ(store.GetInt("Remote_Hearts"), 3);
  EXPECT_TRUE(ServicesManager::GetRemoteValueBoolean("Party", true));
  EXPECT_EQ(store.GetInt("Remote_Party"), 1);
  store.SetInt("Remote_Party", 2);  // only 1 reads true
  EXPECT_FALSE(ServicesManager::GetRemoteValueBoolean("Party", true));
  EXPECT_EQ(ServicesManager::GetRemoteValueString("Greeting", "hi"), "hi");
  EXPECT_EQ(store.GetString("Remote_Greeting"), "hi");

  Restart(true);
  WriteRemoteConfig(dataDir,
                    R"({"Lives": 4294967301, "Party": "yes", "Greeting": "hello", "Cut": 2.9})");
  Start();
  ASSERT_TRUE(RunUntil([] { return ServicesManager::isConfigReady; }, 20));
  EXPECT_EQ(ServicesManager::GetRemoteValueInteger("Lives", 3), 5);  // the low 32 bits
  // A fetched value also overwrites the stored one, so the next run can fall back to it before its
  // own fetch is done.
  EXPECT_EQ(store.GetInt("Remote_Lives"), 5);
  // 2.9 is cut off, not rounded to 3.
  EXPECT_EQ(ServicesManager::GetRemoteValueInteger("Cut", 0), 2);
  // The text "yes" reads as true against a default of false, and is stored as 1, the one number
  // that reads back as true.
  EXPECT_TRUE(ServicesManager::GetRemoteValueBoolean("Party", false));
  EXPECT_EQ(store.GetInt("Remote_Party"), 1);
  EXPECT_EQ(ServicesManager::GetRemoteValueString("Greeting", "hi"), "hello");
  EXPECT_EQ(store.GetString("Remote_Greeting"), "hello");
}

// ---- revenue ---------------------------------------------------------------------------------

struct Revenue {
  std::string type;
  // Optional, so that a record without a placement can be told from one whose placement is empty.
  std::optional<std::string> placement;
  std::string unit, network, currency;
  double value = 0;
};

Revenue LastRevenue(ServiceHub& hub) {
  const auto records = Of(hub, AnalyticsRecord::Kind::AdRevenue);
  // A fatal ASSERT can't be used in a function that returns a value, so the failure is noted here
  // and the next line keeps back() off an empty vector.
  EXPECT_FALSE(records.empty());
  if (records.empty()) return {};
  const auto j = nlohmann::json::parse(records.back().body);
  Revenue r;
  r.type = j.value("type", "");
  if (j.contains("placement")) r.placement = j["placement"].get<std::string>();
  r.unit = j.value("unit", "");
  r.network = j.value("network", "");
  r.currency = j.value("currency", "");
  r.value = j.value("revenue", 0.0);
  return r;
}

// Gives texts as they are and doubles with six decimals, as std::to_string writes them. A
// parameter that is absent or of another type yields "<missing>", which fails a comparison with a
// readable message.
std::string Param(const PlatformEventRecord& e, const std::string& name) {
  for (const auto& p : e.parameters)
    if (p.name == name) {
      if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
      if (const auto* d = std::get_if<double>(&p.value)) return std::to_string(*d);
    }
  return "<missing>";
}

TEST_F(ServicesManagerTest, EachImpressionIsReportedToTheThreeDestinations) {
  struct Case {
    bool primaryNetwork;
    AdFormat format;
    const char* type;
    const char* placement;  // null: none
  };
  // Interstitial and rewarded adverts carry the current PlacementName in lower case. The banners
  // have fixed placements, "adaptive" and "collapsible", and the medium rectangle and app open
  // adverts have none. App open is reported under the type "other".
  const Case cases[] = {
      {true, AdFormat::Banner, "banner", "adaptive"},
      {true, AdFormat::MRec, "medium_rectangle", nullptr},
      {true, AdFormat::Interstitial, "interstitial", "finishline"},
      {true, AdFormat::Rewarded, "rewarded", "finishline"},
      {true, AdFormat::AppOpen, "other", nullptr},
      {false, AdFormat::CollapsibleBanner, "banner", "collapsible"},
      {false, AdFormat::AppOpen, "other", nullptr},
      {false, AdFormat::Rewarded, "rewarded", "finishline"},
  };
  Start();
  // The platform gets no events until it is ready, so its part of the checks would fail without
  // this wait.
  ASSERT_TRUE(RunUntil([] { return ServicesManager::hasInitialized; }, 20));
  // A static that the two report calls read for the placement; it stays in force for all cases.
  AnalyticsManager::PlacementName = "FinishLine";
  for (const Case& c : cases) {
    const std::string name = EnumName(c.format);
    SCOPED_TRACE(name + (c.primaryNetwork ? " primary" : " secondary"));
    if (c.primaryNetwork) {
      MediationAdInfo info;
      info.adUnitIdentifier = "unit-1";
      info.networkName = "OrchardBidding";
      info.revenue = 0.0125;
      AnalyticsManager::ReportRevenue_Primary(info, c.format);
    } else {
      AdValue value;
      // Millionths of the currency unit: 12500 / 1,000,000 = 0.0125, the same amount as in the
      // primary case.
      value.valueMicros = 12500;
      value.currencyCode = "EUR";
      AnalyticsManager::ReportRevenue_Secondary(value, {"unit-1", c.format});
    }
    const Revenue r = LastRevenue(*hub);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.placement, c.placement ? std::optional<std::string>(c.placement) : std::nullopt);
    EXPECT_EQ(r.unit, "unit-1");
    EXPECT_EQ(r.network, c.primaryNetwork ? "OrchardBidding" : "SimNetwork");
    // The primary network's advert info is given no currency here and is reported in dollars; the
    // secondary brings its own.
    EXPECT_EQ(r.currency, c.primaryNetwork ? "USD" : "EUR");
    EXPECT_NEAR(r.value, c.primaryNetwork ? 0.0125 : 0.0125, 1e-7);

    const auto event = hub->Platform().LastEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->name, "ad_impression");
    // Both the number of parameters and their order are fixed: the platform name comes first and
    // the currency last.
    ASSERT_EQ(event->parameters.size(), 6u);
    EXPECT_EQ(event->parameters[0].name, "ad_platform");
    EXPECT_EQ(Param(*event, "ad_platform"), c.primaryNetwork ? "SimMediation" : "SimNetwork");
    // Format and unit are joined because one unit id is shared by all cases here; the name tells
    // them apart. Attribution gets the same joined name.
    EXPECT_EQ(Param(*event, "ad_unit_name"), name + "_unit-1");
    EXPECT_EQ(Param(*event, "ad_format"),
              std::string(c.primaryNetwork ? "SimMediation_" : "SimNetwork_") + name);
    EXPECT_EQ(event->parameters[5].name, "currency");

    const auto attribution = hub->Attribution().LastRevenue();
    ASSERT_TRUE(attribution.has_value());
    EXPECT_EQ(attribution->source, c.primaryNetwork ? "sim_mediation" : "sim_network");
    EXPECT_EQ(attribution->unit, name + "_unit-1");
  }
}

TEST_F(ServicesManagerTest, WithoutThePlatformRevenueStillReachesTheOtherTwo) {
  ServicesConfig config = TestConfig();
  // The platform never becomes ready, so hasInitialized stays false, yet adverts still load and
  // can be shown.
  config.analyticsPlatform.available = false;
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  ASSERT_TRUE(ads->ShowRewarded([] {}, "Level_Skipped"));
  Run(2);
  EXPECT_FALSE(ServicesManager::hasInitialized);
  EXPECT_EQ(hub->Platform().Count("ad_impression"), 0);
  EXPECT_EQ(hub->Platform().DroppedCount(), 0) << "nothing is sent to a platform that is not ready";
  // At least one, as other adverts shown in the meantime may have earned revenue too.
  EXPECT_GE(hub->Attribution().RevenueCount(), 1);
  // The rewarded advert's record is the newest, with its placement put in lower case.
  const Revenue r = LastRevenue(*hub);
  EXPECT_EQ(r.placement, "level_skipped");
}

// ---- logging -----------------------------------------------------------------------------------

// Lines the advert layer writes to the engine log.
int AdvertLayerLines(const LogCapture& logs) {
  int n = 0;
  for (const char* needle :
       {"Ads v4.1.0", "AdSettings :", "[monetization]", "InAppReview", "Review Initialized"})
    n += logs.Count(LogLevel::Trace, needle);
  return n;
}

TEST_F(ServicesManagerTest, TheAdvertLayerWritesToTheLogOnlyWithLoggingOn) {
  for (const int useLogs : {0, 1}) {
    SCOPED_TRACE(useLogs);
    Restart(true);
    // Stored after Restart and before Start, so that the setting is there when the services read
    // it.
    store.SetInt("UseLogs", useLogs);
    logs.Clear();
    Start();
    ASSERT_TRUE(RunUntil([&] { return NetworksReady() && ads->HasRewarded(); }, 20));
    ASSERT_TRUE(ads->ShowRewarded([] {}, "Level_Skipped"));
    Run(6);
    EXPECT_EQ(AdsLog::Enabled(), useLogs == 1);
    // With logging off not one of these lines may appear, even though an advert has been loaded,
    // shown and closed.
    EXPECT_EQ(AdvertLayerLines(logs) > 0, useLogs == 1);
    // The switch reaches the services too: with it off the platform still logs errors.
    EXPECT_EQ(hub->Platform().LogLevel(),
              useLogs == 1 ? PlatformLogLevel::Info : PlatformLogLevel::Error);
    EXPECT_EQ(hub->Mediation().VerboseLogging(), useLogs == 1);
  }
}

UseLogsToggle* Toggle(World& world) { return world.FindObjectOfType<UseLogsToggle>(); }

// Four taps change nothing and the fifth switches logging on. A run that isn't the first has no
// toggle at all.
TEST_F(ServicesManagerTest, TheHiddenLogsToggleTakesFiveTapsOnTheFirstRunOnly) {
  struct Case {
    bool firstRun;
    int taps;
    bool enabled;
  };
  for (const Case c : {Case{true, 4, false}, Case{true, 5, true}, Case{false, 0, false}}) {
    SCOPED_TRACE(c.taps);
    // The third case passes false and so keeps the data of the cases before it, which makes it a
    // later run. It has to stay behind them in the list.
    Restart(c.firstRun);
    logs.Clear();
    Start();
    Run(0.1);
    UseLogsToggle* toggle = Toggle(*world);
    ASSERT_EQ(toggle != nullptr, c.firstRun);
    if (!toggle) continue;
    Button* button = toggle->gameObject().Find("Use Logs")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // No frames run between the taps or before the checks, so the fifth tap takes effect at once.
    for (int i = 0; i < c.taps; ++i) button->Click();
    EXPECT_EQ(store.GetInt("UseLogs"), c.enabled ? 1 : 0);
    EXPECT_EQ(AdsLog::Enabled(), c.enabled);
    // has_value is tested first, because with four taps there may be no toast to read.
    EXPECT_EQ(hub->LastToast().has_value() && hub->LastToast()->text == "Logs Enabled", c.enabled);
    // With the 0.1 s above this makes 9.6 s, just short of the limit; the next step brings it to
    // 10.2 s, just past it.
    Run(9.5);
    EXPECT_NE(Toggle(*world), nullptr);
    Run(0.6);
    EXPECT_EQ(Toggle(*world), nullptr) << "gone 10 s after it appeared";
  }
}

}  // namespace
}  // namespace dd::game
