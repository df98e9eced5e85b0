// The secondary network simulator: initialisation, full-screen advert objects, banner views
// with collapsible adverts, destroyed objects going quiet, and real threads on the real clock.
#include "engine/services/AdNetworkSim.h"

#include <gtest/gtest.h>

#include "engine/services/SecondaryTestUnits.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

using Events = std::vector<std::string>;

// Runs the secondary network through a ServiceHub built on the manual configuration, so a load, a
// close or a refresh happens only when a test calls Advance. Callbacks write short strings into
// one recorder, and the tests compare the whole ordered list, which catches extra or misplaced
// events as well as absent ones. Tests call Init first and then Load, which requests an advert,
// lets one second pass and subscribes to its events before handing it back. The last test swaps
// the manual clock for the real one and waits on the recorder instead.
class AdNetworkSimTest : public ::testing::Test {
 protected:
  void SetUp() override { hub_ = std::make_unique<ServiceHub>(test::ManualConfig(), dir_.Path()); }

  AdNetworkSim& Net() { return hub_->AdNetwork(); }

  void Init() {
    Net().Initialize([this](const AdNetworkInitStatus&) { rec_.Add("initialized"); });
    hub_->Advance(1.0);
    ASSERT_TRUE(Net().IsInitialized());
  }

  // Loads one full-screen advert and listens to all its events.
  std::shared_ptr<AdNetworkFullscreenAd> Load(AdKind kind, const std::string& unit) {
    // Guards ad, which the load callback sets from another thread. The callback holds m and ad by
    // reference, so the answer has to arrive within the one-second Advance below, before this
    // method returns.
    std::mutex m;
    std::shared_ptr<AdNetworkFullscreenAd> ad;
    Net().LoadAd(kind, unit, AdRequest{{{"npa", "1"}}}, [&](const AdNetworkLoadResult& r) {
      std::lock_guard lock(m);
      ad = r.ad;
      rec_.Add(r.ad ? "loaded" : "load_failed:" + std::to_string(static_cast<int>(r.error->code)));
    });
    hub_->Advance(1.0);
    std::lock_guard lock(m);
    // A failed load leaves ad null: there is nothing to subscribe to, and the caller gets null
    // while the recorder holds "load_failed:" with the error's code.
    if (ad) {
      AdNetworkFullscreenEvents& e = ad->Events();
      subs_.push_back(e.OnOpened.Subscribe([this] { rec_.Add("opened"); }));
      subs_.push_back(e.OnImpression.Subscribe([this] { rec_.Add("impression"); }));
      subs_.push_back(e.OnPaid.Subscribe(
          [this](const AdValue& v) { rec_.Add("paid:" + std::to_string(v.valueMicros)); }));
      subs_.push_back(e.OnClosed.Subscribe([this] { rec_.Add("closed"); }));
      subs_.push_back(e.OnFailedToShow.Subscribe([this](const AdNetworkError& x) {
        rec_.Add("failed_to_show:" + std::to_string(static_cast<int>(x.code)));
      }));
    }
    return ad;
  }

  test::TempDir dir_;
  test::Recorder rec_;
  std::vector<Subscription> subs_;
  // Declared last and so destroyed first: the recorder, the subscriptions and the directory still
  // exist while the hub winds down.
  std::unique_ptr<ServiceHub> hub_;
};

TEST_F(AdNetworkSimTest, ARewardedAdvertOpensPaysRewardsAndClosesOnce) {
  Init();
  // The last value, 0.015, is what the advert pays: in millionths it is 0.015 * 1,000,000 = 15000,
  // hence "paid:15000" below.
  hub_->SetBehaviour(AdKind::Rewarded, AdBehaviour{1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.015},
                     AdNetworkChoice::Secondary);
  auto ad = Load(AdKind::Rewarded, std::string(secondary_test_units::kRewarded));
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->CanShowAd());
  ad->Show([this](const AdNetworkReward& r) { rec_.Add("earned:" + r.type); });
  // Show uses the advert up at the call itself, before any time has passed.
  EXPECT_FALSE(ad->CanShowAd());
  hub_->Advance(0.5);
  EXPECT_EQ(rec_.Events(), (Events{"initialized", "loaded", "opened", "impression", "paid:15000",
                                   "earned:coins", "closed"}));
  // The test thread called Show and Advance, yet no callback ran on it. Code listening to these
  // events has to expect another thread.
  EXPECT_TRUE(rec_.NoneOnThisThread());
  EXPECT_EQ(hub_->AdvertsShown(AdKind::Rewarded, AdNetworkChoice::Secondary), 1);
  EXPECT_EQ(hub_->AdvertsShown(AdKind::Rewarded, AdNetworkChoice::Primary), 0);

  rec_.Clear();
  // A second Show is still answered, with a failure. Advance(0.0) moves no time but lets work that
  // is already due run, so the event arrives there.
  ad->Show();  // used up
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), Events{"failed_to_show:4"});
}

TEST_F(AdNetworkSimTest, EarlyCloseGivesNoRewardAndFailuresAreReported) {
  Init();
  // The outcome is set before the load and waits for the next show. The call names no network, yet
  // it takes effect on the secondary one.
  hub_->CloseNextEarly(AdKind::Rewarded, 1);
  auto ad = Load(AdKind::Rewarded, "unit-r");
  ASSERT_TRUE(ad);
  ad->Show([this](const AdNetworkReward&) { rec_.Add("earned"); });
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events().back(), "closed");
  for (const auto& e : rec_.Events()) EXPECT_NE(e, "earned");

  rec_.Clear();
  // Only the show fails: the load in between succeeds, which is why "loaded" comes before
  // "failed_to_show:6".
  hub_->FailNextShows(AdKind::Interstitial, 1);
  auto inter = Load(AdKind::Interstitial, "unit-i");
  ASSERT_TRUE(inter);
  inter->Show();
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events(), (Events{"loaded", "failed_to_show:6"}));

  rec_.Clear();
  // With a fill of 0 the load is answered with code 3 and no advert, so Load returns null.
  hub_->SetFill(AdKind::AppOpen, 0.0, AdNetworkChoice::Secondary);
  EXPECT_FALSE(Load(AdKind::AppOpen, "unit-a"));
  EXPECT_EQ(rec_.Events(), Events{"load_failed:3"});
}

TEST_F(AdNetworkSimTest, ACollapsibleRequestExpandsItsFirstAdvertOnly) {
  Init();
  rec_.Clear();
  auto view = Net().CreateBannerView(std::string(secondary_test_units::kCollapsibleBanner),
                                     Net().AnchoredAdaptiveBannerSize(320, ScreenOrientation::Portrait),
                                     AdNetworkPosition::Bottom);
  EXPECT_EQ(view->Size().height, 50);
  std::vector<Subscription> subs;
  // The handler takes a raw pointer so that it does not become another owner of the view.
  subs.push_back(view->Events().OnLoaded.Subscribe([&, raw = view.get()] {
    rec_.Add(raw->IsCollapsible() ? "loaded:collapsible" : "loaded:plain");
  }));
  subs.push_back(view->Events().OnClosed.Subscribe([this] { rec_.Add("collapsed"); }));
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}, {"npa", "0"}}});
  hub_->Advance(1.0);
  EXPECT_EQ(rec_.Events(), Events{"loaded:collapsible"});

  // The return value tells whether an expanded banner was there to collapse; the event itself
  // arrives only with the next Advance.
  EXPECT_TRUE(hub_->CollapseBanner());
  EXPECT_FALSE(hub_->CollapseBanner());  // already collapsed
  hub_->Advance(0.0);
  EXPECT_EQ(rec_.Events(), (Events{"loaded:collapsible", "collapsed"}));

  // The 31 s are the 30 s wait plus up to a second for the new load, so exactly one more "loaded"
  // is expected.
  hub_->Advance(31.0);  // refreshes after 30 s, the refreshed advert is an ordinary one
  EXPECT_EQ(rec_.Events(), (Events{"loaded:collapsible", "collapsed", "loaded:plain"}));
}

TEST_F(AdNetworkSimTest, NoEventOfADestroyedViewOrAdvert) {
  Init();
  rec_.Clear();
  auto view = Net().CreateBannerView("b", AdSize{}, AdNetworkPosition::Top);
  Subscription loaded = view->Events().OnLoaded.Subscribe([this] { rec_.Add("banner loaded"); });
  view->LoadAd({});
  auto ad = Load(AdKind::Interstitial, "i");  // the banner's load answers in this second too
  ASSERT_TRUE(ad);
  // The banner's load was requested first and is answered first, within the same second that Load
  // lets pass.
  EXPECT_EQ(rec_.Events(), (Events{"banner loaded", "loaded"}));

  // After 0.1 s the advert is still on screen, so Destroy meets a card that is up and a close that
  // is still to come.
  ad->Show();
  hub_->Advance(0.1);
  ad->Destroy();
  view->Destroy();
  rec_.Clear();
  hub_->Advance(60.0);  // the card's close and the banner's refreshes would have come by now
  EXPECT_EQ(rec_.Size(), 0u);
  // Destroy ends the subscription even though the test still holds its handle.
  EXPECT_FALSE(loaded.Active());
  EXPECT_FALSE(hub_->Presenter().Current());  // the destroyed advert took its card down
  EXPECT_TRUE(Net().Banners().empty());
}

TEST_F(AdNetworkSimTest, ObjectsOutlivingTheNetworkAreInert) {
  Init();
  auto view = Net().CreateBannerView("b", AdSize{}, AdNetworkPosition::Top);
  auto ad = Load(AdKind::Rewarded, "r");
  ASSERT_TRUE(ad);
  // The network goes first while the test still owns the view and the advert. Nothing is asserted
  // afterwards: the calls and both destructors only have to return without needing the network
  // that is gone.
  hub_.reset();
  view->LoadAd({});
  view->Show();
  ad->Show([](const AdNetworkReward&) {});
  view.reset();
  ad.reset();
}

TEST_F(AdNetworkSimTest, RequestsCarryTheChildDirectedFlagAndOfflineLoadsFail) {
  Init();
  Net().SetRequestConfiguration(AdNetworkRequestConfiguration{true, {}});
  EXPECT_TRUE(Net().RequestConfiguration().tagForChildDirectedTreatment);
  // Being offline gives code 2, which sets it apart from the code 3 of a load without fill.
  hub_->SetOnline(false);
  rec_.Clear();
  EXPECT_FALSE(Load(AdKind::Interstitial, "i"));
  EXPECT_EQ(rec_.Events(), Events{"load_failed:2"});
}

TEST(AdNetworkSimRealClock, CallbacksArriveOnTheNetworksOwnThread) {
  test::TempDir dir;
  ServicesConfig config;  // the real clock
  config.latencyScale = 0.01;  // 1..3 s loads take 10..30 ms
  config.writeLogs = false;
  ServiceHub hub(config, dir.Path());
  test::Recorder rec;
  hub.AdNetwork().Initialize([&](const AdNetworkInitStatus&) { rec.Add("initialized"); });
  // WaitFor counts all events recorded so far, not new ones: 1 is the initialisation, 2 adds the
  // load and 3 the close.
  ASSERT_TRUE(rec.WaitFor(1));
  std::mutex m;
  std::shared_ptr<AdNetworkFullscreenAd> ad;
  hub.AdNetwork().LoadAd(AdKind::Interstitial, "i", {}, [&](const AdNetworkLoadResult& r) {
    {
      // The advert is stored before "loaded" is recorded, so once WaitFor(2) returns, ad is
      // already set.
      std::lock_guard lock(m);
      ad = r.ad;
    }
    rec.Add("loaded");
  });
  ASSERT_TRUE(rec.WaitFor(2));
  std::shared_ptr<AdNetworkFullscreenAd> shown;
  {
    std::lock_guard lock(m);
    shown = ad;
  }
  ASSERT_TRUE(shown);
  // Subscribed before Show: with a display time of zero the close can come on the other thread
  // before this one reaches its next line.
  Subscription closed = shown->Events().OnClosed.Subscribe([&] { rec.Add("closed"); });
  hub.SetDisplaySeconds(0.0);  // closes at once
  shown->Show();
  ASSERT_TRUE(rec.WaitFor(3));
  EXPECT_TRUE(rec.NoneOnThisThread());
}

}  // namespace
}  // namespace dd
