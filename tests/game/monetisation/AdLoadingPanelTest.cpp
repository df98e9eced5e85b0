/*
 * Checks the loading overlay that runs a bar between the request for an advert and the advert
 * itself. Build adds a runner, a game manager and the overlay to the fixture's world; the tests
 * then call the panel and step time past the points where it acts. With an advert ready the
 * overlay appears at once, acts between 0.7 s and 0.9 s, and hides afterwards. With none ready it
 * stays hidden, and the two kinds differ: a rewarded request shows a toast and frees the runner,
 * an interstitial request does nothing.
 */
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {
namespace {

class AdLoadingPanelTest : public AdsFixture {
 protected:
  void Build() {
    Start();
    InstallTweens(*world);
    // A halted runner for the overlay to release; the game manager only holds it here.
    world->BeginBuild();
    SceneObject* runner = world->CreateObject("Player");
    movement = runner->AddComponent<PlayerMovement>();
    auto* player = runner->AddComponent<PlayerManager>();
    player->MovementManager = movement;
    gm = world->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Player = player;
    gm->SetEnabled(false);
    SceneObject* root = world->CreateObject("AdLoadingPanel");
    SceneObject* overlay = world->CreateObject("Overlay", root);
    group = overlay->AddComponent<CanvasGroup>();
    SceneObject* bar = world->CreateObject("Bar", overlay);
    image = bar->AddComponent<Image>();
    panel = root->AddComponent<AdLoadingPanel>();
    panel->Panel = group;
    panel->LoadingBar = image;
    world->EndBuild();
    // After this first frame the overlay must be hidden, which the first test checks straight
    // after Build.
    Run(1.0 / 60.0);
  }
  bool Shown() const { return group->gameObject().activeSelf(); }

  GameManager* gm = nullptr;
  PlayerMovement* movement = nullptr;
  CanvasGroup* group = nullptr;
  Image* image = nullptr;
  AdLoadingPanel* panel = nullptr;
};

TEST_F(AdLoadingPanelTest, NoRewardedAdvertSaysSoAndLetsTheRunnerGoAtOnce) {
  Build();
  EXPECT_FALSE(Shown());
  movement->TempStop = true;
  int rewards = 0;
  // Asked right after Build, before the networks have had time to load an advert.
  panel->ShowRewarded([&] { ++rewards; }, "Ramp_Doll_Fix");
  EXPECT_FALSE(movement->TempStop);
  EXPECT_FALSE(Shown());
  ASSERT_TRUE(hub->LastToast().has_value());
  EXPECT_EQ(hub->LastToast()->text, "Video Not Available!");
  Run(2);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdLoadingPanelTest, TheBarAsksForTheRewardedAdvertOnceAndHidesAfterASecond) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  movement->TempStop = true;
  int rewards = 0;
  panel->ShowRewarded([&] { ++rewards; }, "Ramp_Doll_Fix");
  EXPECT_TRUE(Shown());
  // Nothing is asked for at 0.7 s; at 0.9 s the runner is free and the placement recorded; at 1.05
  // s the overlay is gone.
  Run(0.7);
  EXPECT_TRUE(movement->TempStop) << "the runner waits for the bar";
  EXPECT_EQ(hub->AdvertsShown(AdKind::Rewarded), 0);
  Run(0.2);
  EXPECT_FALSE(movement->TempStop);
  EXPECT_EQ(AnalyticsManager::PlacementName, "Ramp_Doll_Fix");
  Run(0.15);
  EXPECT_FALSE(Shown());
  // Leaves time for the advert to play and pay out; counts of one show that the bar asked once.
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdLoadingPanelTest, NoInterstitialMeansNothingAtAll) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return ads->HasInterstitial(); }, 20));
  // Shown through the manager, not the panel, so this is the one interstitial counted at the end.
  ads->ShowInterstitial("FinishLine", false);  // the cool-down starts
  Run(2);
  int done = 0;
  panel->ShowInterstitial("FinishLine", [&] { ++done; });
  EXPECT_FALSE(Shown());
  Run(3);
  // A refused interstitial does not call back, so a caller must not wait for `done` to continue.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
}

TEST_F(AdLoadingPanelTest, AnInterstitialComesAtTheTriggerAndThenTheCallerIsTold) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return ads->HasInterstitial(); }, 20));
  int done = 0;
  panel->ShowInterstitial("FinishLine", [&] { ++done; });
  EXPECT_TRUE(Shown());
  Run(0.7);
  EXPECT_EQ(done, 0);
  Run(0.2);
  EXPECT_EQ(done, 1);
  Run(1.5);
  // Another 1.5 s, past the end of the bar, must not call back a second time.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(hub->AdvertsShown(AdKind::Interstitial), 1);
}

TEST_F(AdLoadingPanelTest, AnOverlayUnloadedMidwayNeverAsksForItsAdvert) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return ads->HasRewarded(); }, 20));
  int rewards = 0;
  panel->ShowRewarded([&] { ++rewards; }, "Ramp_Doll_Fix");
  Run(0.5);
  // The overlay's scene is unloaded while its bar runs.
  world->Destroy(&panel->gameObject());
  Run(3);
  EXPECT_EQ(hub->AdvertsShown(AdKind::Rewarded), 0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(AdLoadingPanel::Instance, nullptr);
}

TEST_F(AdLoadingPanelTest, ANewerPanelTakesOver) {
  Build();
  // A Ref turns empty when its target is destroyed, so it can still be tested then; the raw
  // `panel` pointer could not.
  Ref<AdLoadingPanel> old(panel);
  auto* newer = world->CreateObject("AdLoadingPanel (2)")->AddComponent<AdLoadingPanel>();
  EXPECT_EQ(AdLoadingPanel::Instance, newer);
  newer->Panel = group;
  newer->LoadingBar = image;
  Run(1.0 / 60.0);
  EXPECT_FALSE(static_cast<bool>(old));
  EXPECT_EQ(AdLoadingPanel::Instance, newer);
  // Destroyed at once, so Instance can be checked without running a frame.
  world->DestroyImmediate(&newer->gameObject());
  EXPECT_EQ(AdLoadingPanel::Instance, nullptr);
}

}  // namespace
}  // namespace dd::game
