// services.json: a complete file read as written, and broken fields named with their file.
#include "engine/services/ServicesConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

TEST(ServicesConfig, ReadsEverySection) {
  const char* text = R"({
    "seed": 42, "clock": "manual", "latency_scale": 0.5, "display_seconds": 2,
    "presenter": "external", "write_logs": false,
    "primary": {
      "init_seconds": 0.25, "tablet": true, "country": "DE", "networks": ["A", "B", "C"],
      "refresh_seconds": 15,
      "formats": {"all": {"latency": [0, 0.5], "fill": 0.8},
                  "rewarded": {"fill": 0.5, "early_close": 0.1, "revenue": 0.02}},
      "consent": {"geography": "consent_required", "purposes": "11110010110",
                  "form_purposes": "11111111111", "form_seconds": 0.1,
                  "form_error": {"code": 7, "message": "m", "cmp_message": "c"}}
    },
    "secondary": {"init_seconds": 0.1, "banner_refresh_seconds": 45, "currency": "EUR",
                  "collapsible_fill": false, "collapsible_auto_close_seconds": 3,
                  "formats": {"interstitial": {"latency": 2, "load_fail": 0.2, "display_fail": 0.3}}},
    "analytics_platform": {"available": false, "check_seconds": 1},
    "remote_config": {"file": "/tmp/rc.json", "latency_seconds": 0.2, "fail": true},
    "review": {"request_error": "NetworkError", "launch_error": "StoreNotFound",
               "latency_seconds": 0},
    "connectivity": {"online": false, "schedule": [[12, true], [5, false]]},
    "browser": {"launch": "never", "command": "/usr/bin/true"}
  })";
  std::vector<std::string> problems;
  const ServicesConfig c = ServicesConfig::FromText(text, "services.json", &problems);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(c.seed, 42u);
  EXPECT_EQ(c.clock, SimClock::Mode::Manual);
  EXPECT_DOUBLE_EQ(c.latencyScale, 0.5);
  EXPECT_EQ(c.presenter, AdPresenter::Mode::External);
  EXPECT_FALSE(c.writeLogs);
  EXPECT_TRUE(c.primary.tablet);
  EXPECT_EQ(c.primary.networks.size(), 3u);
  // The banner has no entry of its own, so its fill of 0.8 and latency limit of 0.5 come from
  // "all".
  const AdBehaviour& banner = c.primary.formats[Index(AdKind::Banner)];
  EXPECT_DOUBLE_EQ(banner.fill, 0.8);
  EXPECT_DOUBLE_EQ(banner.latencyMax, 0.5);
  EXPECT_DOUBLE_EQ(banner.revenue, DefaultAdBehaviour(AdKind::Banner).revenue);  // kept
  const AdBehaviour& rewarded = c.primary.formats[Index(AdKind::Rewarded)];
  EXPECT_DOUBLE_EQ(rewarded.fill, 0.5);  // its own value wins over "all"
  // The rewarded entry does not mention latency, so the value from "all" stays; overriding works
  // field by field, not entry by entry.
  EXPECT_DOUBLE_EQ(rewarded.latencyMax, 0.5);
  EXPECT_DOUBLE_EQ(rewarded.earlyCloseRate, 0.1);
  EXPECT_EQ(c.primary.consent.geography, ConsentGeography::ConsentRequired);
  EXPECT_EQ(c.primary.consent.purposes, "11110010110");
  // Stops the test when the optional is empty, since the next line dereferences it.
  ASSERT_TRUE(c.primary.consent.formError);
  EXPECT_EQ(c.primary.consent.formError->code, 7);
  EXPECT_EQ(c.secondary.currency, "EUR");
  // Latency was given as the single number 2 here, not as a pair as under "all"; both forms are
  // accepted.
  EXPECT_DOUBLE_EQ(c.secondary.formats[Index(AdKind::Interstitial)].latencyMin, 2.0);
  EXPECT_DOUBLE_EQ(c.secondary.formats[Index(AdKind::Interstitial)].displayFailRate, 0.3);
  EXPECT_FALSE(c.analyticsPlatform.available);
  EXPECT_EQ(c.remoteConfig.file, "/tmp/rc.json");
  EXPECT_TRUE(c.remoteConfig.fail);
  EXPECT_EQ(c.review.requestError, ReviewError::NetworkError);
  EXPECT_EQ(c.review.launchError, ReviewError::StoreNotFound);
  EXPECT_FALSE(c.connectivity.online);
  // The text lists 12 before 5 and this raises no problem. Only the number of entries is checked,
  // not their order.
  EXPECT_EQ(c.connectivity.schedule.size(), 2u);
  EXPECT_EQ(c.browser.launch, BrowserLaunch::Never);
}

TEST(ServicesConfig, BadFieldsAreNamedWithTheFileAndKeepTheirDefaults) {
  struct Case {
    const char* json;
    const char* named;  // what the problem must mention
  };
  // Each text breaks exactly one thing, so exactly one problem is expected. The cases cover a
  // number out of range, a reversed pair ([3, 1]), wrong types, unknown names, a misspelled key,
  // an empty path and a purposes string of 4 digits where 11 were accepted above.
  const std::vector<Case> cases = {
      {R"({"primary": {"formats": {"rewarded": {"fill": 1.5}}}})",
       "'primary.formats.rewarded.fill' must be a number from 0 to 1"},
      {R"({"primary": {"formats": {"banner": {"latency": [3, 1]}}}})",
       "'primary.formats.banner.latency'"},
      {R"({"secondary": {"formats": {"app_open": {"revenue": "lots"}}}})",
       "'secondary.formats.app_open.revenue'"},
      {R"({"primary": {"consent": {"purposes": "1111"}}})", "'primary.consent.purposes'"},
      {R"({"primary": {"consent": {"geography": "moon"}}})", "'primary.consent.geography'"},
      {R"({"clock": "fast"})", "'clock' must be one of"},
      {R"({"seed": -1})", "'seed'"},
      {R"({"connectivity": {"schedule": [[1, "yes"]]}})", "'connectivity.schedule'"},
      {R"({"review": {"launch_error": "Oops"}})", "'review.launch_error'"},
      {R"({"primary": {"formats": {"rewarded": {"fil": 0.5}}}})",
       "unknown field 'primary.formats.rewarded.fil'"},
      {R"({"secondary": 3})", "'secondary' must be an object"},
      {R"({"remote_config": {"file": ""}})", "'remote_config.file' is empty"},
  };
  // A default-built config is the yardstick, so the test need not repeat the default numbers.
  const ServicesConfig defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    std::vector<std::string> problems;
    const ServicesConfig read = ServicesConfig::FromText(c.json, "my/services.json", &problems);
    // An assertion, because the lines below index the first problem.
    ASSERT_EQ(problems.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(problems[0].rfind("my/services.json: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.named), std::string::npos) << problems[0];
    EXPECT_EQ(log.Count(LogLevel::Warn, "my/services.json"), 1);
    // Checked after every case, though it matters most for the rewarded ones: a fill of 1.5 must
    // be dropped, not stored or cut to 1, and the 0.5 under "fil" must not end up here.
    EXPECT_DOUBLE_EQ(read.primary.formats[Index(AdKind::Rewarded)].fill,
                     defaults.primary.formats[Index(AdKind::Rewarded)].fill);
    EXPECT_EQ(read.primary.consent.purposes, defaults.primary.consent.purposes);
  }
}

TEST(ServicesConfig, AFileThatIsNotJsonGivesOneWarningAndTheDefaults) {
  test::TempDir dir;
  // The text breaks off after a readable seed of 3. The seed of 1 expected below shows that
  // nothing is taken from the part before the error.
  dir.Write("services.json", "{ \"seed\": 3, ");
  LogCapture log;
  std::vector<std::string> problems;
  const ServicesConfig c = ServicesConfig::Load(dir.Path(), std::nullopt, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("services.json: not valid JSON"), std::string::npos) << problems[0];
  EXPECT_EQ(c.seed, 1u);

  // Cleared so that the count below belongs to the next call alone.
  problems.clear();
  (void)ServicesConfig::Load(dir.Path() / "elsewhere", std::nullopt, &problems);
  EXPECT_TRUE(problems.empty());  // no services.json in a data folder: the defaults, quietly
  (void)ServicesConfig::Load(dir.Path(), dir.Path() / "missing.json", &problems);
  // The folder still holds the broken services.json, yet there is one problem only and it names
  // the missing file: a named file is read in place of the folder's own.
  ASSERT_EQ(problems.size(), 1u);  // a named file that is missing is worth a warning
  EXPECT_NE(problems[0].find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace dd
