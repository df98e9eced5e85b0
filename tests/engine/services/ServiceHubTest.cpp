// The hub: what the scenario runner switches and asks, connectivity over time, the small
// services, and what ends up in the record files.
#include "engine/services/ServiceHub.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/ServiceLogPrinter.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

// Calls the services through one hub on the manual clock and reads the effects back from the hub's
// queries, the captured log and the record files. Make replaces the hub, so a test can bring its
// own settings. Time moves only through Advance, which lets scheduled connectivity, toast expiry
// and ad callbacks be checked at exact moments. The record files are printed only after the hub is
// destroyed.
class ServiceHubTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(test::ManualConfig()); }
  void Make(const ServicesConfig& c) {
    // The old hub has to go first: assigning the new one directly would build it while the old one
    // still used the same folder.
    hub_.reset();
    hub_ = std::make_unique<ServiceHub>(c, dir_.Path());
  }
  test::TempDir dir_;
  std::unique_ptr<ServiceHub> hub_;
};

TEST_F(ServiceHubTest, AnalyticsQueriesCountEventsByName) {
  AnalyticsEventService& analytics = hub_->AnalyticsEvents();
  analytics.ReportEvent("GameData", R"({"LVL_1":"Start"})");
  analytics.ReportEvent("GameData", R"({"LVL_1":"Complete"})");
  analytics.ReportEvent("Monetization", R"({"InternetPopup":"Show"})");
  // Ad revenue is a record of its own kind. It adds to none of the counts by name, but it is the
  // latest record and makes the recent list 3 + 1 = 4 long.
  analytics.ReportAdRevenue({0.01, "USD", AnalyticsAdType::Other, "net", "u", std::nullopt});
  EXPECT_EQ(hub_->CountAnalytics("GameData"), 2);
  EXPECT_EQ(hub_->CountAnalytics("Monetization"), 1);
  EXPECT_EQ(hub_->CountAnalytics("Extras"), 0);
  ASSERT_TRUE(hub_->LastAnalytics());
  EXPECT_EQ(hub_->LastAnalytics()->kind, AnalyticsRecord::Kind::AdRevenue);
  EXPECT_EQ(hub_->AnalyticsEvents().Recent(10).size(), 4u);

  // An error becomes the last record too, with its condition as the name, and is also counted
  // separately.
  analytics.ReportError("Dispatcher", "boom");
  EXPECT_EQ(hub_->AnalyticsEvents().ErrorCount(), 1);
  EXPECT_EQ(hub_->LastAnalytics()->name, "Dispatcher");
}

TEST_F(ServiceHubTest, ABodyThatIsNotJsonIsRecordedWithAWarning) {
  LogCapture log;
  hub_->AnalyticsEvents().ReportEvent("Extras", R"({"Rate":"5"")");  // one brace short
  EXPECT_EQ(log.Count(LogLevel::Warn, "event 'Extras' has a body that is not JSON"), 1);
  // The warning does not drop the event; it still counts under its name.
  EXPECT_EQ(hub_->CountAnalytics("Extras"), 1);
}

TEST_F(ServiceHubTest, ConnectivityFollowsItsScheduleAndTheSwitch) {
  ServicesConfig c = test::ManualConfig();
  // Each pair is a time in simulated seconds and the state from then on: online until 5, offline
  // until 12, then online.
  c.connectivity.schedule = {{5.0, false}, {12.0, true}};
  Make(c);
  EXPECT_TRUE(hub_->IsOnline());
  // Lands exactly on the scheduled time, which already counts as reached.
  hub_->Advance(5.0);
  EXPECT_FALSE(hub_->IsOnline());
  hub_->SetOnline(true);  // holds until the next scripted switch
  EXPECT_TRUE(hub_->IsOnline());
  hub_->Advance(6.0);
  // The time is now 5 + 6 = 11 s. Going offline by hand just before the scripted switch makes its
  // effect at 12 s visible.
  hub_->SetOnline(false);
  hub_->Advance(1.0);  // 12 s: the script switches back on
  EXPECT_TRUE(hub_->IsOnline());
}

TEST_F(ServiceHubTest, SmallServicesAreRecordedForTheFrontEndAndTheRunner) {
  hub_->Toast().Show("Video Ad not Available!", ToastLength::Short);
  hub_->Toast().Show("Sorry, No Internet Connection!", ToastLength::Long);
  ASSERT_TRUE(hub_->LastToast());
  EXPECT_EQ(hub_->LastToast()->text, "Sorry, No Internet Connection!");
  EXPECT_DOUBLE_EQ(hub_->LastToast()->durationSeconds, kToastLongSeconds);
  EXPECT_EQ(hub_->LastToast()->sequence, 2u);
  EXPECT_TRUE(hub_->Toast().Visible());
  // The second toast took the place of the first. Sequence numbers start at 1, which leaves 0 to
  // mean that no toast is visible, as checked below.
  EXPECT_EQ(hub_->Toast().VisibleSequence(), 2u);
  // Advancing by exactly the toast's duration is enough to end it.
  hub_->Advance(kToastLongSeconds);
  EXPECT_FALSE(hub_->Toast().Visible());
  EXPECT_EQ(hub_->Toast().VisibleSequence(), 0u);

  LogCapture log;
  hub_->Vibrator().Vibrate(40);
  hub_->Vibrator().Vibrate(0);
  // Only the 40 ms pulse counts; the one of 0 ms leaves just a warning.
  EXPECT_EQ(hub_->VibrationCount(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warn, "pulse of 0 ms"), 1);

  hub_->WifiPicker().OpenPicker();
  EXPECT_EQ(hub_->WifiPicker().Count(), 1);
}

TEST_F(ServiceHubTest, SwitchesFromScripts) {
  struct Case {
    const char* json;
    const char* problem;  // empty: applies
  };
  const std::vector<Case> cases = {
      {R"({"switch": "fill", "format": "rewarded", "value": 0, "network": "secondary"})", ""},
      {R"({"switch": "latency", "value": [0.5, 0.5]})", ""},
      {R"({"switch": "fail_next_loads", "format": "interstitial", "count": 2})", ""},
      {R"({"switch": "online", "value": false})", ""},
      {R"({"switch": "consent", "geography": "consent_required", "purposes": "11111110000"})", ""},
      {R"({"switch": "review_errors", "request": "NoError", "launch": "InternalError"})", ""},
      {R"({"switch": "fill", "format": "popup", "value": 0})", "unknown format 'popup'"},
      {R"({"switch": "fill", "value": 2})", "from 0 to 1"},
      {R"({"switch": "online", "value": "yes"})", "true or false"},
      {R"({"switch": "teleport"})", "unknown switch 'teleport'"},
  };
  // All cases act on the same hub, so the accepted switches add up and the checks after the loop
  // read their combined effect.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    // The problem comes back as text, empty when the switch applied, and a refusal is logged as a
    // warning as well.
    const std::string problem = hub_->ApplySwitch(nlohmann::json::parse(c.json));
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      EXPECT_EQ(log.Count(LogLevel::Warn, c.problem), 1);
    }
  }
  // The fill switch named the secondary network, so only AdNetwork drops to 0. Mediation stays at
  // 1, which also shows that the refused fill of 2 left no trace.
  EXPECT_DOUBLE_EQ(hub_->AdNetwork().Behaviour().Get(AdKind::Rewarded).fill, 0.0);
  EXPECT_DOUBLE_EQ(hub_->Mediation().Behaviour().Get(AdKind::Rewarded).fill, 1.0);
  // The latency switch named neither a format nor a network, yet it reached the banner format of
  // Mediation.
  EXPECT_DOUBLE_EQ(hub_->Mediation().Behaviour().Get(AdKind::Banner).latencyMax, 0.5);
  // Still offline from the accepted switch; the refused "yes" did not change it.
  EXPECT_FALSE(hub_->IsOnline());
  EXPECT_EQ(hub_->Consent().Geography(), ConsentGeography::ConsentRequired);
}

TEST_F(ServiceHubTest, WhatTheServicesReceiveCanBeReadBack) {
  hub_->AnalyticsEvents().ReportEvent("GameData", R"({"LVL_3":"Fail"})");
  hub_->Attribution().TrackThirdPartySharing(
      {std::nullopt, {{"partner", {{"eea", "1"}, {"ad_user_data", "0"}}}}});
  // Each one-second step covers one stage under ManualConfig: 1 s to initialize, 1 s to load, then
  // a display of 0.5 s that also closes.
  hub_->Mediation().Initialize();
  hub_->Advance(1.0);
  hub_->Mediation().LoadAd(AdKind::Rewarded, "r1");
  hub_->Advance(1.0);
  hub_->Mediation().ShowAd(AdKind::Rewarded, "r1", "Multiplier_Reward");
  hub_->Advance(1.0);
  // Ends the services before the files are read, so that the printer sees their complete output.
  hub_.reset();
  std::ostringstream out;
  PrintServiceLogs(dir_.Path(), false, out);
  const std::string text = out.str();
  // Fragments of printed lines, with two spaces between fields. The last two start at the event
  // name because they leave out the channel column.
  for (const char* expected :
       {"services      start", "analytics     event  name=GameData", "attribution   third_party",
        "ads           initialized  net=primary", "ads           loaded  net=primary",
        "shown  net=primary  kind=rewarded  unit=r1  placement=Multiplier_Reward",
        "closed  net=primary  kind=rewarded  unit=r1  watched=true  rewarded=true"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

}  // namespace
}  // namespace dd
