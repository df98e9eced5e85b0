/*
 * Checks how a device profile turns into a quality level, a target frame rate and a physics step.
 * Most tests build a DeviceWorld, add one handler, run a frame so that its hooks have acted, and
 * read the device and the world's clock. The handler also keeps static state (Instance,
 * hasInitialized, CurrentProfile, BatteryWasLow), so several tests look at what a second handler
 * or a second world does with it. Later low-memory warnings arrive through the Application and
 * change the physics step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Inspector.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "game/device/PerformanceHandler.h"
#include "game/device/RegisterDeviceGameTypes.h"
#include "tests/game/device/DeviceWorld.h"

namespace dd::game {
namespace {

struct Outcome {
  int quality;
  int frameRate;
  float fixedStep;
};

// The values are copied out before the world is destroyed on return, so a caller can compare them
// afterwards. Of the handler only its static members can still be read then.
Outcome Tier(const DeviceProfile& profile) {
  DeviceWorld w(profile);
  w.Add<PerformanceHandler>("PerformanceHandler");
  w.Frames(1);
  return {w.device->qualityLevel(), w.device->targetFrameRate(), w.world->time().fixedDeltaTime};
}

TEST(PerformanceHandlerTest, MemoryTiersAtTheirBoundaries) {
  struct Case {
    int memoryMB, tier, quality, frameRate;
  };
  // Each upper bound belongs to the lower tier: 1024 MB is tier 0 and 1025 MB is tier 1. Two
  // neighbouring tiers share a quality level, so `quality` alone cannot show an error between
  // tiers 0 and 1; the direct RamIndex check does.
  const Case cases[] = {
      {512, 0, 0, 30},  {1024, 0, 0, 30}, {1025, 1, 0, 30}, {2048, 1, 0, 30},
      {2049, 2, 1, 60}, {3072, 2, 1, 60}, {3073, 3, 1, 60}, {4096, 3, 1, 60},
      {4097, 4, 2, 60}, {6144, 4, 2, 60}, {6145, 5, 2, 60}, {16384, 5, 2, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PerformanceHandler::RamIndex(c.memoryMB), c.tier) << c.memoryMB;
    const Outcome o = Tier(Phone(c.memoryMB));
    EXPECT_EQ(o.quality, c.quality) << c.memoryMB << " MB";
    EXPECT_EQ(o.frameRate, c.frameRate) << c.memoryMB << " MB";
    EXPECT_FLOAT_EQ(o.fixedStep, 0.02f) << c.memoryMB << " MB";
  }
}

TEST(PerformanceHandlerTest, WeakProcessorsWithEnoughMemoryTakeTheLowProfile) {
  struct Case {
    int memoryMB, cores, mhz, quality, frameRate;
    const char* why;
  };
  // A processor is weak only when both hold: four cores or fewer, and a clock below 2250 MHz. The
  // cases vary one side at a time, so 4 cores at 2250 MHz and 5 cores at 1000 MHz both keep their
  // tier.
  const Case cases[] = {
      {3000, 8, 2400, 1, 60, "eight fast cores keep tier 2"},
      {3000, 4, 2000, 0, 30, "four cores at 2.0 GHz: tier 1's profile"},
      {8192, 4, 2249, 0, 30, "even the top tier drops"},
      {8192, 4, 2250, 2, 60, "2.25 GHz is not below 2.25"},
      {8192, 5, 1000, 2, 60, "five cores are not weak"},
      {2048, 4, 2000, 0, 30, "tier 1 anyway: the test does not apply below tier 2"},
  };
  for (const Case& c : cases) {
    DeviceProfile p = Phone(c.memoryMB);
    p.processorCount = c.cores;
    p.processorFrequencyMHz = c.mhz;
    DeviceWorld w(p);
    w.Add<PerformanceHandler>("PerformanceHandler");
    w.Frames(1);
    EXPECT_EQ(w.device->qualityLevel(), c.quality) << c.why;
    EXPECT_EQ(w.device->targetFrameRate(), c.frameRate) << c.why;
    // Quality 0 is shared by tiers 0 and 1, so the profile's own values must show that tier 1 was
    // taken. They are static and hold the choice of the handler just run.
    if (c.quality == 0) {
      EXPECT_FLOAT_EQ(PerformanceHandler::CurrentProfile.CamFarClipPlane, 15.0f) << c.why;
      EXPECT_FLOAT_EQ(PerformanceHandler::CurrentProfile.MinMaxTargetRes.y, 0.75f) << "tier 1: " << c.why;
    }
  }
}

TEST(PerformanceHandlerTest, ALowDischargingBatteryAtStartSlowsThePhysics) {
  struct Case {
    float level;
    BatteryStatus status;
    bool low;
  };
  // Low means a level above 0 and up to 0.15 while not charging. A level of 0 does not count as
  // low, nor does the -1 that comes with an unknown status.
  const Case cases[] = {
      {0.10f, BatteryStatus::Discharging, true},  {0.15f, BatteryStatus::NotCharging, true},
      {0.10f, BatteryStatus::Charging, false},    {0.16f, BatteryStatus::Discharging, false},
      {-1.0f, BatteryStatus::Unknown, false},     {0.0f, BatteryStatus::Discharging, false},
  };
  for (const Case& c : cases) {
    DeviceProfile p = Phone(4096);
    p.batteryLevel = c.level;
    p.batteryStatus = c.status;
    const Outcome o = Tier(p);
    EXPECT_FLOAT_EQ(o.fixedStep, c.low ? 0.025f : 0.02f) << c.level << " " << EnumName(c.status);
    // Read after Tier has destroyed its world: the flag is static and keeps the last handler's
    // finding, which the next case overwrites.
    EXPECT_EQ(PerformanceHandler::BatteryWasLow, c.low) << c.level << " " << EnumName(c.status);
    EXPECT_EQ(o.quality, 1) << "the battery does not change the tier";
  }
}

// Counts physics steps, to see the rate the world really runs at.
class StepCounter : public Component {
  DD_COMPONENT(StepCounter)
 public:
  int steps = 0;
  void PhysicsStep() override { ++steps; }
};

TEST(PerformanceHandlerTest, LowMemoryWarningsGiveFortyPhysicsStepsASecondWhileEnabled) {
  DeviceWorld w(Phone(8192));
  PerformanceHandler* handler = w.Add<PerformanceHandler>("PerformanceHandler");
  StepCounter* counter = w.Add<StepCounter>("Counter");
  // Sixty frames of 1/60 s make one second, so a step of 0.02 s gives 50 physics steps and 0.025 s
  // gives 40.
  w.Frames(60);
  EXPECT_EQ(counter->steps, 50);

  w.app->NotifyLowMemory();
  counter->steps = 0;
  w.Frames(60);
  EXPECT_EQ(counter->steps, 40);

  // Disabled, it no longer listens.
  handler->SetEnabled(false);
  // The first warning left the step at 0.025, so it is put back by hand; otherwise the next check
  // could not tell an ignored warning from one that was handled.
  w.world->time().fixedDeltaTime = 0.02f;
  w.app->NotifyLowMemory();
  EXPECT_FLOAT_EQ(w.world->time().fixedDeltaTime, 0.02f);
  handler->SetEnabled(true);
  w.app->NotifyLowMemory();
  EXPECT_FLOAT_EQ(w.world->time().fixedDeltaTime, 0.025f);
}

TEST(PerformanceHandlerTest, ACopyFromAReloadedSceneRemovesItselfAndChangesNothing) {
  DeviceWorld w(Phone(3000));
  int builds = 0;
  w.world->scenes().SetBuildList({"a", "b"});
  // Both scenes build a handler of their own, so loading the second one puts a copy beside the
  // first handler, which outlives its scene.
  w.world->scenes().SetBuilder([&](World& world, int, const std::string&) {
    ++builds;
    world.CreateObject("PerformanceHandler")->AddComponent<PerformanceHandler>();
    return true;
  });
  ASSERT_TRUE(w.world->scenes().LoadSceneNow(0));
  w.Frames(1);
  PerformanceHandler* first = PerformanceHandler::Instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w.device->qualityLevel(), 1);

  // Whatever the device does now, a copy must not tier it again.
  w.device->SetQualityLevel(2);
  w.device->SetTargetFrameRate(45);
  w.world->scenes().LoadScene(1);
  // LoadScene does not build at once as LoadSceneNow does; these frames carry out the load and let
  // the copy remove itself.
  w.Frames(3);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(PerformanceHandler::Instance, first);
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_EQ(w.device->qualityLevel(), 2);
  EXPECT_EQ(w.device->targetFrameRate(), 45);
  std::vector<PerformanceHandler*> living;
  w.world->FindObjectsOfType(living);
  EXPECT_EQ(living.size(), 1u) << "the copy's object is gone";

  // The copy subscribed to nothing: one warning relieves once, through the first handler.
  w.world->time().fixedDeltaTime = 0.02f;
  w.app->NotifyLowMemory();
  EXPECT_FLOAT_EQ(w.world->time().fixedDeltaTime, 0.025f);

  // Quitting forgets the instance, as does the end of the world.
  w.world->SendQuit();
  EXPECT_FALSE(PerformanceHandler::hasInitialized);
}

TEST(PerformanceHandlerTest, DeviceProfilesReachEveryCaseHeadless) {
  struct Case {
    std::string device;
    Outcome expected;
  };
  const std::string files = std::string(DD_SOURCE_DIR) + "/tests/game/device/profiles/";
  // The device string can be a built-in name, a size with its memory such as 1080x2400@3000, or
  // the path of a JSON profile. The two files reach what memory alone cannot: a processor that
  // pulls 3 GB down to quality 0, and a battery that slows the physics at an unchanged tier.
  const Case cases[] = {
      {"low-1gb", {0, 30, 0.02f}},
      {"low-2gb", {0, 30, 0.02f}},
      {"1080x2400@3000", {1, 60, 0.02f}},
      {"mid-4gb", {1, 60, 0.02f}},
      {"tablet", {2, 60, 0.02f}},
      {"high-8gb", {2, 60, 0.02f}},
      {files + "weak-processor-3gb.json", {0, 30, 0.02f}},
      {files + "low-battery.json", {1, 60, 0.025f}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so no field set by one profile carries over into the next.
    DeviceProfile p;
    std::string error;
    ASSERT_TRUE(ParseDeviceProfile(c.device, p, error)) << error;
    const Outcome o = Tier(p);
    EXPECT_EQ(o.quality, c.expected.quality) << c.device;
    EXPECT_EQ(o.frameRate, c.expected.frameRate) << c.device;
    EXPECT_FLOAT_EQ(o.fixedStep, c.expected.fixedStep) << c.device;
  }
}

// The static state must not outlast its world, or the next world's handler would pass for a copy
// and leave its device untiered. Going from 1024 to 8192 MB makes that visible, as quality 0
// against 2.
TEST(PerformanceHandlerTest, ANewWorldTiersItsDeviceAfresh) {
  EXPECT_EQ(Tier(Phone(1024)).quality, 0);
  EXPECT_FALSE(PerformanceHandler::hasInitialized) << "the handler went with its world";
  EXPECT_EQ(Tier(Phone(8192)).quality, 2);
}

TEST(PerformanceHandlerTest, SetResolutionScalesTheStartResolution) {
  DeviceWorld w(Phone(4096, 1080, 2400));
  PerformanceHandler* handler = w.Add<PerformanceHandler>("PerformanceHandler");
  w.Frames(1);
  EXPECT_EQ(handler->DefaultResolution, Vec2(1080, 2400));
  // A factor of 1 asks for the size already in use, and the device must see no change at all.
  handler->SetResolution(1.0f);
  EXPECT_EQ(w.device->resolutionChanges(), 0);
  // The factor applies to the start resolution: 1080 * 0.7 = 756 and 2400 * 0.7 = 1680.
  handler->SetResolution(0.7f);
  EXPECT_EQ(w.device->screenWidth(), 756);
  EXPECT_EQ(w.device->screenHeight(), 1680);
  EXPECT_EQ(w.device->renderingWidth(), 756);
  EXPECT_EQ(w.device->renderingHeight(), 1680);
  // Zero is refused with one warning, and the size set before stays.
  handler->SetResolution(0.0f);
  EXPECT_EQ(w.logs.Count(LogLevel::Warn, "resolution factor 0"), 1);
  EXPECT_EQ(w.device->screenWidth(), 756);
}

TEST(PerformanceHandlerTest, TheProfileInForceIsReadableByPath) {
  // The paths below begin with a component's type name, so the types are registered before the
  // inspector reads them.
  RegisterDeviceGameTypes(TypeRegistry::Global());
  DeviceProfile p = Phone(3000);
  p.batteryLevel = 0.05f;
  p.batteryStatus = BatteryStatus::Discharging;
  DeviceWorld w(p);
  w.Add<PerformanceHandler>("PerformanceHandler");
  w.Frames(1);
  struct Case {
    const char* path;
    Json value;
  };
  // 3000 MB is tier 2, hence quality 1. Static members and instance fields are read by the same
  // kind of path, and a vector comes back as an array of its two numbers.
  const Case cases[] = {
      {"PerformanceHandler.CurrentProfile.QualityIndex", 1},
      {"PerformanceHandler.CurrentProfile.MinMaxFramesRate", Json::array({30.0, 60.0})},
      {"PerformanceHandler.BatteryWasLow", true},
      {"PerformanceHandler.DefaultResolution", Json::array({1080.0, 2400.0})},
  };
  for (const Case& c : cases) {
    const InspectResult r = Inspector::Read(*w.world, c.path);
    ASSERT_TRUE(r.ok) << c.path << ": " << r.error;
    EXPECT_EQ(r.value, c.value) << c.path;
  }
}

}  // namespace
}  // namespace dd::game
