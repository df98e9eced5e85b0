#include <cmath>
#include <string>

#include "engine/render/CameraSetup.h"
#include "engine/services/AdTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/HightAdjust.h"
#include "tests/game/idle/IdleFixture.h"

namespace dd::game {
namespace {

using UnlockObjectTest = IdleFixture;

float Fill(UnlockObject& z) { return z.progressImage->fillAmount(); }
std::string Price(UnlockObject& z) { return z.cashText->text; }

// The sofa zone: 100 coins over 5 s.
constexpr const char* kSofa = "Zone_Sofa";

TEST_F(UnlockObjectTest, DrainTakesTheSameTimeAndExactlyThePriceAtAnyFrameRate) {
  // 3 frames a second is the slowest the clock runs; there a frame owes almost 7 coins, and at
  // 60 frames a second a third of a coin.
  for (const float fps : {3.0f, 30.0f, 60.0f, 120.0f}) {
    SCOPED_TRACE(fps);
    dt = 1.0f / fps;
    BootIdle([](GameApp& a) { a.store().SetInt("Coins", 1000); });
    UnlockObject& zone = Zone(kSofa);
    ASSERT_EQ(zone.unlockCost, 100);
    ASSERT_FLOAT_EQ(zone.deductionDuration, 5.0f);
    PlaceWalkerIn(kSofa);
    ASSERT_TRUE(RunUntil([&] { return zone.isFilling; }, 3.0));
    const double start = Now();
    int lastCoins = Coins();
    int biggestTake = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
          biggestTake = std::max(biggestTake, lastCoins - Coins());
          lastCoins = Coins();
          return !zone.gameObject().activeSelf();
        },
        8.0));
    const double took = Now() - start;
    // The last coin goes at 5 s; the zone opens in the frame after it.
    EXPECT_GE(took, 5.0 - 1e-4);
    EXPECT_LE(took, 5.0 + dt + 1e-4);
    EXPECT_EQ(Coins(), 900);
    EXPECT_LE(biggestTake, static_cast<int>(std::ceil(20.0f * dt)));
    EXPECT_EQ(StoredInt("Zone_Sofa_Remaining"), 0);
    EXPECT_EQ(StoredInt("Zone_Sofa_Unlocked"), 1);
    EXPECT_TRUE(Active("Furniture/Sofa"));
    app.reset();
  }
}

TEST_F(UnlockObjectTest, WalkingThroughWithoutStoppingStartsNothing) {
  BootIdle([](GameApp& a) { a.store().SetInt("Coins", 500); });
  UnlockObject& zone = Zone(kSofa);
  // From left of the zone straight across it to the right, at full speed.
  const Vec3 centre = zone.transform().position();
  PlaceWalker(centre - Vec3(3, 0, 0));
  Run(0.1);
  Joystick(1, 0);
  bool stoodStill = false;
  float longestStill = 0;
  for (int i = 0; i < 90; ++i) {
    Frame();
    longestStill = std::max(longestStill, zone.stopTime);
    stoodStill = stoodStill || zone.isFilling;
  }
  Joystick(0, 0);
  EXPECT_GT(Body().position().x, centre.x + 2);  // it did cross the zone
  EXPECT_FALSE(stoodStill);
  EXPECT_LT(longestStill, 0.05f);
  EXPECT_EQ(Coins(), 500);
  EXPECT_FALSE(Stored("Zone_Sofa_Remaining"));
}

TEST_F(UnlockObjectTest, LeavingHalfWayKeepsWhatWasPaidAndTheNextVisitResumes) {
  BootIdle([](GameApp& a) { a.store().SetInt("Coins", 1000); });
  UnlockObject& zone = Zone(kSofa);
  PlaceWalkerIn(kSofa);
  ASSERT_TRUE(RunUntil([&] { return zone.isFilling; }, 3.0));
  Run(2.5);
  PlaceWalker(zone.transform().position() + Vec3(0, 0, -5));
  Run(0.5);
  ASSERT_TRUE(Stored("Zone_Sofa_Remaining"));
  const int remaining = StoredInt("Zone_Sofa_Remaining");
  EXPECT_NEAR(remaining, 50, 2);
  EXPECT_EQ(Coins(), 1000 - (100 - remaining));
  EXPECT_FALSE(zone.isFilling);
  EXPECT_FALSE(zone.IsDraining());
  EXPECT_EQ(zone.tempCost, remaining);

  // A new visit: the bar and the price start from what is left.
  LoadIdle();
  UnlockObject& again = Zone(kSofa);
  EXPECT_EQ(again.tempCost, remaining);
  EXPECT_EQ(Price(again), std::to_string(remaining));
  EXPECT_FLOAT_EQ(Fill(again), 1.0f - static_cast<float>(remaining) / 100.0f);
  PlaceWalkerIn(kSofa);
  ASSERT_TRUE(RunUntil([&] { return !again.gameObject().activeSelf(); }, 8.0));
  EXPECT_EQ(Coins(), 900);
  EXPECT_TRUE(Stored("Zone_Sofa_Unlocked"));
}

TEST_F(UnlockObjectTest, CashShortOfThePriceLeavesTheZoneLocked) {
  struct Case {
    int coins;
    int remainingAfter;  // -1: nothing stored
  };
  const Case cases[] = {{0, -1}, {30, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    BootIdle([&](GameApp& a) { a.store().SetInt("Coins", c.coins); });
    UnlockObject& zone = Zone(kSofa);
    PlaceWalkerIn(kSofa);
    Run(8);
    EXPECT_TRUE(zone.isFilling);  // it was started, and found nothing (more) to take
    EXPECT_FALSE(zone.IsDraining());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(zone.gameObject().activeSelf());
    EXPECT_FALSE(Active("Furniture/Sofa"));
    EXPECT_FALSE(Stored("Zone_Sofa_Unlocked"));
    EXPECT_EQ(StoredInt("Zone_Sofa_Remaining"), c.remainingAfter);
    EXPECT_EQ(Price(zone), std::to_string(c.remainingAfter < 0 ? 100 : c.remainingAfter));
    app.reset();
  }
}

TEST_F(UnlockObjectTest, AdvertZoneIgnoresTheWalkerWhileNoAdvertIsLoaded) {
  BootIdle([](GameApp& a) {
    a.services().ApplySwitch({{"switch", "fill"}, {"format", "rewarded"}, {"value", 0}});
  });
  Run(8);  // the networks are up and have tried to load by now
  ASSERT_FALSE(AdsManager::Instance->HasRewarded());
  UnlockObject& garden = Zone("Zone_Garden");
  EXPECT_EQ(Price(garden), "AD");
  PlaceWalkerIn("Zone_Garden");
  Run(4);
  EXPECT_FLOAT_EQ(garden.stopTime, 0.0f);
  EXPECT_FALSE(garden.isFilling);
  EXPECT_FLOAT_EQ(Fill(garden), 0.0f);
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 0);
}

TEST_F(UnlockObjectTest, AdvertZoneBarFallsBackWhenLeftAndTheRewardOpensIt) {
  BootIdle();
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance->HasRewarded(); }, 20.0));
  UnlockObject& garden = Zone("Zone_Garden");
  // Leaving before the bar is full drops it back to empty over 0.5 s, and no advert plays.
  PlaceWalkerIn("Zone_Garden");
  ASSERT_TRUE(RunUntil([&] { return garden.isFilling; }, 3.0));
  Run(0.5);
  EXPECT_GT(Fill(garden), 0.2f);
  EXPECT_LT(Fill(garden), 0.8f);
  PlaceWalker(Vec3(0, 0, 0));
  Run(0.3);
  EXPECT_GT(Fill(garden), 0.0f);
  Run(0.3);
  EXPECT_FLOAT_EQ(Fill(garden), 0.0f);
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 0);
  EXPECT_TRUE(garden.gameObject().activeSelf());

  // Staying on: the bar fills in 2 s, the advert plays and its reward opens the zone.
  PlaceWalkerIn("Zone_Garden");
  ASSERT_TRUE(RunUntil([&] { return !garden.gameObject().activeSelf(); }, 8.0));
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName, "Zone_Garden_Unlocked");
  EXPECT_EQ(StoredInt("Zone_Garden_Unlocked"), 1);
  EXPECT_TRUE(Active("Furniture/Garden"));
}

TEST_F(UnlockObjectTest, AnUnlockedZoneStaysGoneAndItsObjectsShowAtTheNextLoad) {
  BootIdle([](GameApp& a) {
    a.store().SetInt("Zone_Bed_Unlocked", 1);
    a.store().SetInt("Coins", 50);
  });
  EXPECT_FALSE(Active("Zones/Zone_Bed"));
  EXPECT_TRUE(Active("Furniture/Bed"));
  // Each part scales in from 0 to its authored size.
  Transform& frame = Find("Furniture/Bed/BedFrame")->transform();
  EXPECT_LT(frame.localScale().x, 1.0f);
  Run(0.7);
  EXPECT_FLOAT_EQ(frame.localScale().x, 1.0f);
  // The bed's OnUnlock stepped the view back 2 units, and it keeps doing so on every load.
  LoadIdle();
  Run(1.2);
  EXPECT_FALSE(Active("Zones/Zone_Bed"));
  EXPECT_TRUE(Active("Furniture/Bed"));
  const auto* adjust = Find("CameraRig/FollowCam")->GetComponent<HightAdjust>();
  const auto* setup = Find("CameraRig/FollowCam")->GetComponent<CameraSetup>();
  EXPECT_NEAR(setup->offset.z, adjust->init.z + adjust->Offset.z - 2.0f, 1e-4f);
  // The cash is untouched and the other zones are still for sale.
  EXPECT_EQ(Coins(), 50);
  EXPECT_TRUE(Active("Zones/Zone_Sofa"));
}

TEST_F(UnlockObjectTest, AStoredPriceBeyondTheZonesPriceIsWarnedAboutAndCapped) {
  BootIdle([](GameApp& a) {
    a.store().SetInt("Zone_Sofa_Remaining", 450);
    a.store().SetInt("Zone_Rug_Remaining", -3);
  });
  EXPECT_EQ(Zone(kSofa).tempCost, 100);
  EXPECT_EQ(Zone("Zone_Rug").tempCost, 0);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Zone_Sofa_Remaining"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Zone_Rug_Remaining"), 1);
  // What is stored is left as it was until the zone is paid into again.
  EXPECT_EQ(StoredInt("Zone_Sofa_Remaining"), 450);
}

}  // namespace
}  // namespace dd::game
