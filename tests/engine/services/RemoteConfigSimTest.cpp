// Remote configuration: its server file, fetch success and failure, the cache, activation and
// typed values.
#include "engine/services/RemoteConfigSim.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

// Drives the remote configuration service through a hub on the manual clock, with a JSON file in a
// scratch folder playing the server. The usual path is to write the file, fetch, activate and then
// read typed values, and a fetch alone must not change what readers see. Fetch and Activate turn
// the callback interface into plain return values by advancing the clock until the answer is in.
// The folder is declared before the hub, so it is destroyed after it and outlives the services
// that use it.
class RemoteConfigSimTest : public ::testing::Test {
 protected:
  void SetUp() override { hub_ = std::make_unique<ServiceHub>(test::ManualConfig(), dir_.Path()); }

  RemoteConfigSim& Remote() { return hub_->RemoteConfig(); }

  // Fetches and waits for the answer; returns it.
  RemoteTaskResult Fetch(double cacheExpiry = 0.0) {
    // The callback can arrive on a service thread, so the result is written and read under this
    // lock.
    std::mutex m;
    std::optional<RemoteTaskResult> result;
    Remote().FetchAsync(cacheExpiry, [&](const RemoteTaskResult& r) {
      std::lock_guard lock(m);
      result = r;
    });
    // On the manual clock nothing answers until time moves. This step has to cover the configured
    // fetch latency, or the expectation below fails.
    hub_->Advance(0.5);
    std::lock_guard lock(m);
    EXPECT_TRUE(result) << "the fetch did not answer";
    // EXPECT_TRUE does not leave the function, so a missing answer is handed back as a faulted
    // result and is not mistaken for a success.
    return result.value_or(RemoteTaskResult{true, "no answer"});
  }

  bool Activate() {
    // Three states in one atomic: -1 is no answer yet, 0 is nothing changed, 1 is changed.
    std::atomic<int> changed{-1};
    Remote().ActivateAsync([&](const bool& c) { changed = c ? 1 : 0; });
    // A step of zero runs what is already due without moving time, so activation has to answer
    // without any delay.
    hub_->Advance(0.0);
    EXPECT_NE(changed, -1);
    return changed == 1;
  }

  test::TempDir dir_;
  std::unique_ptr<ServiceHub> hub_;
};

TEST_F(RemoteConfigSimTest, AFetchReadsTheServerFileAndActivationServesTypedValues) {
  dir_.Write("remote_config.json",
             R"({"AdsSettings": {"NextInterstitialDelay": 20}, "Flag": true, "Count": 7,
                 "Name": "spring"})");
  std::atomic<bool> defaultsSet{false};
  // "Count" is also in the server file and gets replaced on activation; "Other" is not, so it
  // shows that a default survives activation.
  Remote().SetDefaultsAsync({{"Count", "3"}, {"Other", "x"}},
                            [&](const RemoteTaskResult&) { defaultsSet = true; });
  hub_->Advance(0.0);
  EXPECT_TRUE(defaultsSet);
  EXPECT_EQ(Remote().GetValue("Count").LongValue(), 3);
  EXPECT_EQ(Remote().GetValue("Count").Source(), RemoteValueSource::Default);

  // The fetch time is checked against the system clock, not against the simulated time that
  // Advance moves.
  const auto before = std::chrono::system_clock::now();
  EXPECT_FALSE(Fetch().faulted);
  const FetchInfo info = Remote().Info();
  EXPECT_EQ(info.lastFetchStatus, FetchStatus::Success);
  EXPECT_GE(info.fetchTime, before);
  EXPECT_EQ(Remote().GetValue("Count").LongValue(), 3);  // fetched, not yet active

  EXPECT_TRUE(Activate());
  EXPECT_FALSE(Activate());  // nothing new the second time
  // A nested object is served as compact JSON text: the space after the colon in the file is gone.
  EXPECT_EQ(Remote().GetValue("AdsSettings").StringValue(), R"({"NextInterstitialDelay":20})");
  EXPECT_TRUE(Remote().GetValue("Flag").BooleanValue());
  EXPECT_EQ(Remote().GetValue("Count").LongValue(), 7);
  EXPECT_EQ(Remote().GetValue("Count").Source(), RemoteValueSource::Remote);
  EXPECT_EQ(Remote().GetValue("Name").StringValue(), "spring");
  EXPECT_EQ(Remote().GetValue("Other").StringValue(), "x");
  // A key found neither in the fetched values nor in the defaults still gives a value, marked
  // Static.
  EXPECT_EQ(Remote().GetValue("Missing").Source(), RemoteValueSource::Static);
}

TEST_F(RemoteConfigSimTest, FailedFetchesKeepTheValuesInForce) {
  dir_.Write("remote_config.json", R"({"Count": 1})");
  ASSERT_FALSE(Fetch().faulted);
  // Puts Count 1 in force first, so that the failing fetches below have a value to keep.
  Activate();
  struct Case {
    const char* name;
    std::function<void()> setUp;
    // A fragment the error text must contain, so each failure is told apart by its cause.
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"switched to fail", [&] { hub_->SetRemoteConfigFailure(true); }, "simulated failure"},
      {"offline", [&] { hub_->SetOnline(false); }, "no network"},
      {"not JSON", [&] { dir_.Write("remote_config.json", "{\"Count\": 2,"); }, "not valid JSON"},
      {"not an object", [&] { dir_.Write("remote_config.json", "[1, 2]"); }, "JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    c.setUp();
    const RemoteTaskResult r = Fetch();
    EXPECT_TRUE(r.faulted);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(Remote().Info().lastFetchStatus, FetchStatus::Failure);
    // A failed fetch leaves nothing new to activate, so the answer is false and Count stays 1.
    EXPECT_FALSE(Activate());
    EXPECT_EQ(Remote().GetValue("Count").LongValue(), 1);
    // Undoes all three kinds of damage whichever case ran, so that the next case fails for its own
    // reason only.
    hub_->SetRemoteConfigFailure(false);
    hub_->SetOnline(true);
    dir_.Write("remote_config.json", R"({"Count": 1})");
  }
}

TEST_F(RemoteConfigSimTest, AFreshFetchWithinTheCacheExpiryDoesNotAskTheServer) {
  dir_.Write("remote_config.json", R"({"Count": 1})");
  ASSERT_FALSE(Fetch(3600).faulted);
  dir_.Write("remote_config.json", R"({"Count": 2})");
  // This succeeds from the cache: the file already says 2, but activation below still yields 1.
  ASSERT_FALSE(Fetch(3600).faulted);
  Activate();
  EXPECT_EQ(Remote().GetValue("Count").LongValue(), 1);
  ASSERT_FALSE(Fetch(0).faulted);  // expiry zero always asks
  Activate();
  EXPECT_EQ(Remote().GetValue("Count").LongValue(), 2);
}

TEST(RemoteValue, ReadsTextAsNumbersAndBooleans) {
  struct Case {
    std::string text;
    std::int64_t number;
    bool boolean;
    bool warns;  // for either reading
  };
  // Only "1" and "0" read cleanly both ways. "12" is a fine number but no boolean, and "true" is a
  // boolean but reads as number 0, so both warn. "12.9" is cut to 12, and 9000000000 checks that
  // the number is not squeezed into 32 bits.
  const std::vector<Case> cases = {
      {"12", 12, false, true},        {"-3", -3, false, true},
      {"12.9", 12, false, true},      {" 5 ", 5, false, true},
      {"true", 0, true, true},        {"TRUE", 0, true, true},
      {"1", 1, true, false},          {"0", 0, false, false},
      {"", 0, false, true},           {"9000000000", 9000000000LL, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    LogCapture log;
    RemoteValue v(c.text, RemoteValueSource::Remote, "Key");
    EXPECT_EQ(v.LongValue(), c.number);
    EXPECT_EQ(v.BooleanValue(), c.boolean);
    EXPECT_EQ(log.Count(LogLevel::Warn, "'Key'") > 0, c.warns);
  }
  LogCapture log;
  EXPECT_EQ(RemoteValue().LongValue(), 0);  // the static empty value reads 0 quietly
  EXPECT_EQ(log.Count(LogLevel::Warn), 0);
}

}  // namespace
}  // namespace dd
