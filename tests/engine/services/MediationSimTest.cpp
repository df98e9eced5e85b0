// The primary mediation simulator: asynchronous start-up, latency, fill and injected failures,
// showing through the presenter, views with refresh, consent, and a clean shutdown.
#include "engine/services/MediationSim.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

using Events = std::vector<std::string>;

// Runs the primary mediation service through a ServiceHub on a clock the tests move by hand. Make
// builds the hub and turns every event into a "kind:what" string in one recorder, so a test can
// check the order of events across all advert kinds at once. A usual test calls Init, requests a
// load or a view, moves time with Advance and compares the list. Init and LoadRewarded clear the
// recorder at their end, so what a test sees starts from its own actions. Tests that need another
// configuration or several cases call Make again.
class MediationSimTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(test::ManualConfig()); }

  // Builds a fresh hub and listens to every event of the mediation service.
  void Make(const ServicesConfig& config) {
    // Make also runs in the middle of tests. The recorder is cleared only after the old hub is
    // gone, so no event of an earlier case shows up in the next one.
    subs_.clear();
    hub_.reset();
    rec_.Clear();
    hub_ = std::make_unique<ServiceHub>(config, dir_.Path());
    MediationSim& sdk = hub_->Mediation();
    for (AdKind k : kAllAdKinds) {
      MediationAdEvents& e = sdk.Events(k);
      const std::string kind(ToString(k));
      // Holds its own copy of kind, and each handler below copies note in turn, so the handlers
      // stay valid after this turn of the loop has ended.
      auto note = [this, kind](std::string what) { rec_.Add(kind + ":" + what); };
      subs_.push_back(e.OnLoaded.Subscribe(
          [=](const std::string&, const MediationAdInfo&) { note("loaded"); }));
      subs_.push_back(e.OnLoadFailed.Subscribe([=](const std::string&, const MediationAdError& x) {
        note("load_failed:" + std::to_string(static_cast<int>(x.code)));
      }));
      subs_.push_back(e.OnDisplayed.Subscribe(
          [=](const std::string&, const MediationAdInfo&) { note("displayed"); }));
      subs_.push_back(e.OnHidden.Subscribe(
          [=](const std::string&, const MediationAdInfo&) { note("hidden"); }));
      subs_.push_back(e.OnDisplayFailed.Subscribe(
          [=](const std::string&, const MediationAdError& x, const MediationAdInfo&) {
            note("display_failed:" + std::to_string(static_cast<int>(x.code)));
          }));
      subs_.push_back(e.OnRevenuePaid.Subscribe(
          [=](const std::string&, const MediationAdInfo&) { note("revenue"); }));
      subs_.push_back(e.OnReceivedReward.Subscribe(
          [=](const std::string&, const MediationReward&, const MediationAdInfo&) {
            note("reward");
          }));
      subs_.push_back(e.OnClicked.Subscribe(
          [=](const std::string&, const MediationAdInfo&) { note("clicked"); }));
    }
    // Start-up belongs to no advert kind, so its entry has no kind in front. It is subscribed
    // here, before a test can call Initialize, and so cannot be missed.
    subs_.push_back(sdk.OnSdkInitialized().Subscribe([this](const MediationConfiguration& c) {
      rec_.Add(std::string("initialized:") + ToString(c.consentGeography));
    }));
  }

  void Init() {
    hub_->Mediation().Initialize();
    hub_->Advance(1.0);
    ASSERT_TRUE(hub_->Mediation().IsInitialized());
    rec_.Clear();
  }

  void LoadRewarded() {
    hub_->Mediation().LoadAd(AdKind::Rewarded, "r1");
    hub_->Advance(1.0);
    ASSERT_TRUE(hub_->Mediation().IsAdReady(AdKind::Rewarded, "r1"));
    rec_.Clear();
  }

  test::TempDir dir_;
  test::Recorder rec_;
  std::vector<Subscription> subs_;
  // Last member, so destroyed first, while the recorder its handlers write to still exists.
  std::unique_ptr<ServiceHub> hub_;
};

TEST_F(MediationSimTest, InitialisesAsynchronouslyOnTheServiceThread) {
  hub_->Mediation().Initialize();
  EXPECT_FALSE(hub_->Mediation().IsInitialized());
  // Nothing has happened at 0.9 s and start-up is done at 0.9 + 0.2 = 1.1 s, so the service takes
  // about a second and does not answer from within Initialize.
  hub_->Advance(0.9);
  EXPECT_EQ(rec_.Size(), 0u);
  hub_->Advance(0.2);
  EXPECT_TRUE(hub_->Mediation().IsInitialized());
  EXPECT_EQ(rec_.Events(), Events{"initialized:not_required"});
  EXPECT_TRUE(rec_.NoneOnThisThread());
}

TEST_F(MediationSimTest, LoadAnswersAfterItsLatencyNotBefore) {
  Init();
  // Equal bounds leave no room for chance: the load must be open at 1.9 s and answered at 2.1 s.
  hub_->SetLatency(AdKind::Interstitial, 2.0, 2.0);
  hub_->Mediation().LoadAd(AdKind::Interstitial, "i1");
  hub_->Advance(1.9);
  EXPECT_FALSE(hub_->Mediation().IsAdReady(AdKind::Interstitial, "i1"));
  EXPECT_EQ(rec_.Size(), 0u);
  hub_->Advance(0.2);
  EXPECT_TRUE(hub_->Mediation().IsAdReady(AdKind::Interstitial, "i1"));
  EXPECT_EQ(rec_.Events(), Events{"interstitial:loaded"});
  EXPECT_TRUE(rec_.NoneOnThisThread());
}

TEST_F(MediationSimTest, DefaultLatencyFallsBetweenOneAndThreeSeconds) {
  ServicesConfig config = test::ManualConfig();
  // Only the interstitial entry is put back to the default behaviour; the manual configuration's
  // own timing would not test the default range.
  config.primary.formats[Index(AdKind::Interstitial)] = DefaultAdBehaviour(AdKind::Interstitial);
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    config.seed = seed;
    // The seed is part of the configuration, so each one needs a new hub to take effect.
    Make(config);
    Init();
    hub_->Mediation().LoadAd(AdKind::Interstitial, "i1");
    // Checks both ends of the range: nothing just below 1 s, and an answer by 0.999 + 2.002 =
    // 3.001 s, just above 3 s.
    hub_->Advance(0.999);
    EXPECT_EQ(rec_.Size(), 0u) << "seed " << seed;
    hub_->Advance(2.002);
    EXPECT_EQ(rec_.Events(), Events{"interstitial:loaded"}) << "seed " << seed;
  }
}

TEST_F(MediationSimTest, FillFailuresAndConnectivityDecideLoads) {
  struct Case {
    const char* name;
    std::function<void(ServiceHub&)> setUp;  // null: load before initialising
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no fill", [](ServiceHub& h) { h.SetFill(AdKind::Interstitial, 0.0); },
       "interstitial:load_failed:204"},
      {"injected failure", [](ServiceHub& h) { h.FailNextLoads(AdKind::Interstitial, 1); },
       "interstitial:load_failed:-1009"},
      {"failure rate", [](ServiceHub& h) {
         // Takes the current behaviour and changes one field, so the failure rate is the only
         // thing that differs from the other cases.
         AdBehaviour b = h.Mediation().Behaviour().Get(AdKind::Interstitial);
         b.loadFailRate = 1.0;
         h.SetBehaviour(AdKind::Interstitial, b, AdNetworkChoice::Primary);
       },
       "interstitial:load_failed:-1009"},
      {"offline", [](ServiceHub& h) { h.SetOnline(false); }, "interstitial:load_failed:-1009"},
      {"before initialising", nullptr, "interstitial:load_failed:-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new hub for each row, since a fill of zero or an offline state would otherwise carry over
    // into the next one.
    Make(test::ManualConfig());
    if (c.setUp) {
      Init();
      c.setUp(*hub_);
    }
    // In the row without a setUp this runs on a service that was never initialised. The load is
    // then answered with an error of its own, -5, rather than kept until start-up.
    hub_->Mediation().LoadAd(AdKind::Interstitial, "i1");
    hub_->Advance(1.0);
    EXPECT_EQ(rec_.Events(), Events{c.expected});
    EXPECT_FALSE(hub_->Mediation().IsAdReady(AdKind::Interstitial, "i1"));
  }
  // A one-shot failure is used up: the next load fills.
  Make(test::ManualConfig());
  Init();
  hub_->FailNextLoads(AdKind::Interstitial, 1);
  // The first turn uses up the injected failure and the second loads normally, with the same unit
  // and the same wait.
  for (int i = 0; i < 2; ++i) {
    hub_->Mediation().LoadAd(AdKind::Interstitial, "i1");
    hub_->Advance(1.0);
  }
  EXPECT_TRUE(hub_->Mediation().IsAdReady(AdKind::Interstitial, "i1"));
}

TEST_F(MediationSimTest, ShowingRunsTheDisplayTimeThenRewardsAndHides) {
  Init();
  LoadRewarded();
  hub_->Mediation().ShowAd(AdKind::Rewarded, "r1", "Level_Skipped");
  // The advert stops being ready at the call, before its display has begun, so the same advert
  // cannot be shown twice.
  EXPECT_FALSE(hub_->Mediation().IsAdReady(AdKind::Rewarded, "r1"));
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), (Events{"rewarded:displayed", "rewarded:revenue"}));
  ASSERT_TRUE(hub_->Presenter().Current());
  EXPECT_EQ(hub_->Presenter().Current()->placement, "Level_Skipped");
  // The display lasts 0.5 s: at 0.4 s nothing new has come, and the last 0.1 s brings the reward
  // first and then the hiding.
  hub_->Advance(0.4);
  EXPECT_EQ(rec_.Size(), 2u);
  hub_->Advance(0.1);
  EXPECT_EQ(rec_.Events(), (Events{"rewarded:displayed", "rewarded:revenue", "rewarded:reward",
                                   "rewarded:hidden"}));
  EXPECT_FALSE(hub_->Presenter().Current());
  EXPECT_EQ(hub_->AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_TRUE(rec_.NoneOnThisThread());
}

TEST_F(MediationSimTest, InjectedShowOutcomes) {
  struct Case {
    const char* name;
    std::function<void(ServiceHub&)> setUp;
    Events expected;
  };
  const std::vector<Case> cases = {
      {"closed early: no reward", [](ServiceHub& h) { h.CloseNextEarly(AdKind::Rewarded, 1); },
       {"rewarded:displayed", "rewarded:revenue", "rewarded:hidden"}},
      {"display failure", [](ServiceHub& h) { h.FailNextShows(AdKind::Rewarded, 1); },
       {"rewarded:display_failed:-23"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(test::ManualConfig());
    Init();
    LoadRewarded();
    // Set after LoadRewarded so that the outcome meets the show and the load stays an ordinary
    // one.
    c.setUp(*hub_);
    hub_->Mediation().ShowAd(AdKind::Rewarded, "r1", "p");
    hub_->Advance(1.0);
    EXPECT_EQ(rec_.Events(), c.expected);
    EXPECT_FALSE(hub_->Mediation().IsAdReady(AdKind::Rewarded, "r1"));  // used up either way
  }
}

TEST_F(MediationSimTest, ShowingWithoutAReadyAdvertOrOverAnotherFailsToDisplay) {
  Init();
  // Nothing was loaded for this unit. The show is still answered, with -24, so a caller waiting
  // for an outcome gets one.
  hub_->Mediation().ShowAd(AdKind::Interstitial, "none", "p");
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), Events{"interstitial:display_failed:-24"});

  LoadRewarded();
  hub_->Mediation().LoadAd(AdKind::Interstitial, "i1");
  hub_->Advance(1.0);
  rec_.Clear();
  hub_->Mediation().ShowAd(AdKind::Rewarded, "r1", "p");
  // Both shows are requested before time moves. The first takes the screen, and the second fails
  // with -25, a different code from having no advert at all.
  hub_->Mediation().ShowAd(AdKind::Interstitial, "i1", "p");
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), (Events{"rewarded:displayed", "rewarded:revenue",
                                   "interstitial:display_failed:-25"}));
  EXPECT_TRUE(hub_->Mediation().IsAdReady(AdKind::Interstitial, "i1"));  // still usable later
}

TEST_F(MediationSimTest, TheFrontEndDecidesHowAPresentedCardEnds) {
  // In External mode the card stays up until Finish is called, and the reason given there decides
  // whether a reward is due.
  hub_->SetPresenterMode(AdPresenter::Mode::External);
  for (AdCloseReason reason : {AdCloseReason::ClosedEarly, AdCloseReason::Watched}) {
    SCOPED_TRACE(reason == AdCloseReason::Watched ? "watched" : "closed early");
    Init();
    LoadRewarded();
    hub_->Mediation().ShowAd(AdKind::Rewarded, "r1", "p");
    hub_->Advance(10.0);  // an external card does not close by itself
    const auto card = hub_->Presenter().Current();
    ASSERT_TRUE(card);
    EXPECT_EQ(hub_->Presenter().CurrentId(), card->id);
    EXPECT_TRUE(card->external);
    EXPECT_TRUE(card->rewarded);
    // The card still carries its display time for the front end to use, although 10 s have passed
    // without the service closing it.
    EXPECT_DOUBLE_EQ(card->displaySeconds, 0.5);
    EXPECT_EQ(rec_.Events(), (Events{"rewarded:displayed", "rewarded:revenue"}));

    EXPECT_TRUE(hub_->Presenter().Finish(card->id, reason));
    EXPECT_FALSE(hub_->Presenter().Finish(card->id, reason));  // once only
    hub_->Advance(0.0);
    Events expected{"rewarded:displayed", "rewarded:revenue"};
    // Only a watched advert earns the reward, and the reward comes before the hiding.
    if (reason == AdCloseReason::Watched) expected.push_back("rewarded:reward");
    expected.push_back("rewarded:hidden");
    EXPECT_EQ(rec_.Events(), expected);
    // Finish was called here, yet every event came from the service's thread.
    EXPECT_TRUE(rec_.NoneOnThisThread());
    // The presenter mode belongs to the hub, so it has to be set again on the new one before the
    // next reason is tried.
    Make(test::ManualConfig());
    hub_->SetPresenterMode(AdPresenter::Mode::External);
  }
}

TEST_F(MediationSimTest, ViewsLoadHiddenCountAnImpressionWhenShownAndRefresh) {
  Init();
  MediationSim& sdk = hub_->Mediation();
  // Creating the view is enough to start its first load; no load is requested here.
  sdk.CreateView(AdKind::Banner, "b1", AdPosition::BottomCenter);
  sdk.SetViewExtraParameter(AdKind::Banner, "b1", "ad_refresh_seconds", "5");
  sdk.StartViewAutoRefresh(AdKind::Banner, "b1");
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events(), Events{"banner:loaded"});
  EXPECT_EQ(hub_->AdvertsShown(AdKind::Banner), 0);  // loaded but hidden: nobody saw it

  // Showing the view counts the advert that is already loaded: revenue is recorded without a
  // second load.
  sdk.ShowView(AdKind::Banner, "b1");
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), (Events{"banner:loaded", "banner:revenue"}));
  EXPECT_EQ(hub_->AdvertsShown(AdKind::Banner), 1);

  // The view is visible now, so the refreshed advert is counted as soon as it loads, and "loaded"
  // and "revenue" come as a pair.
  hub_->Advance(6.0);  // refresh 5 s after the load, then 1 s to load
  EXPECT_EQ(rec_.Events(), (Events{"banner:loaded", "banner:revenue", "banner:loaded",
                                   "banner:revenue"}));
  EXPECT_TRUE(sdk.SimulateClick(AdKind::Banner, "b1"));
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events().back(), "banner:clicked");

  sdk.DestroyView(AdKind::Banner, "b1");
  rec_.Clear();
  // Long enough for several 5 s refreshes, had the view still been there.
  hub_->Advance(30.0);
  EXPECT_EQ(rec_.Size(), 0u);  // a destroyed view never loads again
  EXPECT_TRUE(sdk.Views().empty());
}

TEST_F(MediationSimTest, ABrokenRefreshParameterIsWarnedAboutAndTheDefaultUsed) {
  Init();
  // Has to exist before the parameter is used, since it is what collects the warning counted
  // below.
  LogCapture log;
  MediationSim& sdk = hub_->Mediation();
  sdk.CreateView(AdKind::MRec, "m1", AdPosition::Centered);
  sdk.SetViewExtraParameter(AdKind::MRec, "m1", "ad_refresh_seconds", "ten");
  sdk.StartViewAutoRefresh(AdKind::MRec, "m1");
  hub_->Advance(1.0);
  EXPECT_EQ(log.Count(LogLevel::Warn, "\"ad_refresh_seconds\" = 'ten' is not a number"), 1);
  // The first load came at 1 s, so the refresh starts at 11 s and its advert arrives at 12 s. This
  // stops at 11 s, and the next step reaches 12 s.
  hub_->Advance(10.0);  // default 10 s, then 1 s to load: not yet
  EXPECT_EQ(rec_.Events(), Events{"mrec:loaded"});
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events(), (Events{"mrec:loaded", "mrec:loaded"}));
}

TEST_F(MediationSimTest, ConsentPurposesAreReadAsOneOrZero) {
  ServicesConfig config = test::ManualConfig();
  config.primary.consent.geography = ConsentGeography::ConsentRequired;
  config.primary.consent.purposes = "11110010110";
  Make(config);
  // The reference belongs to the hub Make has just built; taken before Make, it would refer to the
  // destroyed one.
  ConsentService& consent = hub_->Mediation().Consent();
  // The configured answer for purpose 1 is "1", but it counts only once start-up has asked for
  // consent.
  EXPECT_EQ(consent.PurposeConsent(1), "0");  // nobody has been asked yet
  hub_->Mediation().Initialize();
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events(), Events{"initialized:consent_required"});
  const std::string expected = "11110010110";
  // Purposes count from 1 and the characters from 0: purpose 5 reads index 4, a '0', and purpose 7
  // reads index 6, a '1'. The string needs a character for every purpose up to
  // kConsentPurposeCount.
  for (int purpose = 1; purpose <= kConsentPurposeCount; ++purpose) {
    EXPECT_EQ(consent.PurposeConsent(purpose), std::string(1, expected[purpose - 1]))
        << "purpose " << purpose;
  }
}

TEST_F(MediationSimTest, OutsideTheConsentRegionNobodyIsAsked) {
  Init();
  EXPECT_EQ(hub_->Mediation().Consent().Geography(), ConsentGeography::NotRequired);
  // No form was answered, so no purpose is granted. Eleven zeros stand for that, not an empty
  // string.
  EXPECT_EQ(hub_->Consent().Granted(), "00000000000");
}

TEST_F(MediationSimTest, TheConsentFormShownAgainUpdatesOrReportsItsError) {
  ServicesConfig config = test::ManualConfig();
  config.primary.consent.geography = ConsentGeography::ConsentRequired;
  // Two sets of answers: purposes is what start-up gives, formPurposes what the form gives when
  // shown again. They are opposites, so purpose 10 turning to "1" below proves that the form was
  // applied.
  config.primary.consent.purposes = "00000000000";
  config.primary.consent.formPurposes = "11111111111";
  Make(config);
  Init();
  std::mutex m;
  // An empty optional means the form finished without an error. Results are kept in the order they
  // arrive, not the order of the calls.
  std::vector<std::optional<ConsentFlowError>> results;
  auto done = [&](const std::optional<ConsentFlowError>& e) {
    std::lock_guard lock(m);
    results.push_back(e);
  };
  hub_->Mediation().Consent().ShowConsentFlowForExistingUser(done);
  hub_->Mediation().Consent().ShowConsentFlowForExistingUser(done);  // while the first is up
  hub_->Advance(1.0);
  {
    // The block lets go of the lock before the next Advance, because done needs the same mutex to
    // store its result.
    std::lock_guard lock(m);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0]);  // the second call answers first: at once, with an error
    EXPECT_EQ(results[0]->code, 3);
    EXPECT_FALSE(results[1]);
  }
  EXPECT_EQ(hub_->Mediation().Consent().PurposeConsent(10), "1");

  // The error given here has to reach the caller with both its message and its cmpMessage
  // unchanged.
  hub_->Consent().SetFormError(ConsentFlowError{2, "form unavailable", "cmp offline"});
  hub_->Mediation().Consent().ShowConsentFlowForExistingUser(done);
  hub_->Advance(1.0);
  std::lock_guard lock(m);
  ASSERT_EQ(results.size(), 3u);
  ASSERT_TRUE(results[2]);
  EXPECT_EQ(results[2]->message, "form unavailable");
  EXPECT_EQ(results[2]->cmpMessage, "cmp offline");
}

TEST_F(MediationSimTest, NothingArrivesAfterShutdown) {
  Init();
  hub_->Mediation().LoadAd(AdKind::Rewarded, "r1");
  hub_->Mediation().CreateView(AdKind::Banner, "b1", AdPosition::TopCenter);
  // Shut down while a load and a new view are still waiting for their answers; the 10 s that
  // follow go well past the time both would have needed.
  hub_->Shutdown();
  hub_->Advance(10.0);
  EXPECT_EQ(rec_.Size(), 0u);
  // Shutdown ends every subscription itself, although the test still holds the handles.
  for (auto& s : subs_) EXPECT_FALSE(s.Active());
  hub_->Mediation().LoadAd(AdKind::Rewarded, "r2");  // harmless after shutdown
}

}  // namespace
}  // namespace dd
