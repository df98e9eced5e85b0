/*
 * Checks that a vibration request travels from the game's call over the bound PlatformBridge to
 * the desktop hook, and that it obeys the stored switch. The fixture binds a store and a bridge,
 * then swaps the hook for one that records each duration. The tests can so compare the pulses that
 * came out with the number of bridge calls they took.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/DesktopPlatform.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"
#include "engine/scene/World.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"
#include "game/feedback/Vibration.h"
#include "game/monetisation/GameServices.h"

namespace dd::game {
namespace {

class VibrationTest : public testing::Test {
 protected:
  void SetUp() override {
    GameData::Bind(&store);
    device = &world.AddSystem<Device>(profile);
    app = &world.AddSystem<Application>(world);
    bridge = &world.AddSystem<PlatformBridge>();
    hooks = InstallDesktopPlatform(*bridge, *device, *app);
    hooks->vibrate = [this](std::int64_t ms) { pulses.push_back(ms); };
    GameServices s;
    s.bridge = bridge;
    GameServices::Bind(s);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so neither binding is left pointing at a
    // dead store or bridge.
    GameServices::Unbind();
    GameData::Bind(nullptr);
  }

  MemoryStore store;
  World world;
  DeviceProfile profile;
  Device* device = nullptr;
  Application* app = nullptr;
  PlatformBridge* bridge = nullptr;
  std::shared_ptr<DesktopPlatformHooks> hooks;
  std::vector<std::int64_t> pulses;
};

TEST_F(VibrationTest, EachCallIsOnePulseThroughTheVibratorService) {
  Vibration::Vibrate(Vibration::kPulse);
  Vibration::Vibrate(Vibration::kPulse);
  Vibration::Vibrate(35);
  EXPECT_EQ(pulses, (std::vector<std::int64_t>{20, 20, 35}));
  // Three pulses cost one look-up, because the vibrator found for the first is reused by the
  // others.
  EXPECT_EQ(bridge->CountCalls("getSystemService"), 1);
  EXPECT_EQ(bridge->CountCalls("vibrate"), 3);
}

TEST_F(VibrationTest, PreparingFindsTheVibratorOnceAheadOfThePulses) {
  Vibration::Prepare();
  Vibration::Prepare();
  EXPECT_EQ(bridge->CountCalls("getSystemService"), 1);
  EXPECT_TRUE(pulses.empty()) << "preparing is not a pulse";
  Vibration::Vibrate(Vibration::kPulse);
  EXPECT_EQ(bridge->CountCalls("getSystemService"), 1);
  EXPECT_EQ(pulses, (std::vector<std::int64_t>{20}));
}

TEST_F(VibrationTest, HapticsSwitchedOffReachNothing) {
  store.SetInt("Vibration", 0);
  Vibration::Prepare();
  Vibration::Vibrate(Vibration::kPulse);
  EXPECT_TRUE(pulses.empty());
  EXPECT_EQ(bridge->CountCalls("getSystemService"), 0) << "not even a look-up";
  EXPECT_EQ(bridge->CountCalls("vibrate"), 0);
  // No Prepare follows the switch back on: Vibrate reads the setting at each call and finds the
  // service itself.
  store.SetInt("Vibration", 1);
  Vibration::Vibrate(Vibration::kPulse);
  EXPECT_EQ(pulses.size(), 1u);
}

TEST_F(VibrationTest, APlatformWithoutTheServiceDropsThePulseWithAWarning) {
  // No desktop platform is installed on this bridge, so it has no vibrator service to offer.
  PlatformBridge bare;
  GameServices s;
  s.bridge = &bare;
  GameServices::Bind(s);
  LogCapture logs;
  Vibration::Prepare();
  EXPECT_EQ(logs.Count(LogLevel::Warn, "refused"), 0) << "quiet until a pulse";
  Vibration::Vibrate(Vibration::kPulse);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "refused a 20 ms pulse"), 1);
}

}  // namespace
}  // namespace dd::game
