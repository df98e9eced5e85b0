/*
 * Checks how the render resolution is chosen from the display's native size, the current screen
 * size and a list of known displays. A test fills the component's entries or its device table,
 * runs one frame in a DeviceWorld, then compares the device's new size with the message the
 * component keeps. A matching entry with a smaller target is applied; otherwise the screen is
 * rendered at three quarters, with a message saying why. The outcome can then be sent as an
 * analytics event, which a recording service catches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AnalyticsEventService.h"
#include "game/device/RegisterDeviceGameTypes.h"
#include "game/device/ScreenOptimization.h"
#include "game/monetisation/AnalyticsManager.h"
#include "tests/game/device/DeviceWorld.h"

namespace dd::game {
namespace {

// Keeps events only. The name and body arrive as views, so they are copied into strings that stay
// valid after the call.
struct RecordingAnalytics final : AnalyticsEventService {
  std::vector<std::pair<std::string, std::string>> events;
  void ReportEvent(std::string_view name, std::string_view body) override { events.emplace_back(name, body); }
  void ReportAdRevenue(const AnalyticsAdRevenue&) override {}
  void ReportError(std::string_view, std::string_view) override {}
};

// The native size comes first, then the target, both with the long side first. In portrait both
// are read with their sides swapped, so this entry matches a 1440x3200 display and asks for
// 720x1600.
const ScreenData kQhdEntry{{3200, 1440}, {1600, 720}};

struct Result {
  int width, height;
  std::string message;
  bool targetWasHigh;
};

class ScreenOptimizationTest : public testing::Test {
 protected:
  // The manager holds a pointer to this fixture's member, so TearDown unbinds it before the member
  // is destroyed.
  void SetUp() override { AnalyticsManager::Bind(&analytics); }
  void TearDown() override { AnalyticsManager::Bind(nullptr); }

  // Runs the choice on `profile` with the authored entries `entries`.
  Result Choose(DeviceWorld& w, std::vector<ScreenData> entries,
                ScreenOrientation orientation = ScreenOrientation::Portrait) {
    // The entries and the orientation are in place before any hook runs, and one frame is enough
    // for the choice to be made.
    so = w.Add<ScreenOptimization>("ScreenOptimization", [&](ScreenOptimization& s) {
      s.ScreensData = std::move(entries);
      s.Orientation = orientation;
    });
    w.Frames(1);
    return {w.device->screenWidth(), w.device->screenHeight(), so->Message, so->targetWasHigh};
  }

  RecordingAnalytics analytics;
  // Owned by the world it was added to, so it may be used only while that world lives.
  ScreenOptimization* so = nullptr;
};

TEST_F(ScreenOptimizationTest, KnownDisplaysRenderAtTheirTargetOthersAtThreeQuarters) {
  struct Case {
    const char* what;
    int screenW, screenH, nativeW, nativeH;
    ScreenData entry;
    ScreenOrientation orientation;
    Result expected;
  };
  // The entry is looked up by native size, while the result is worked out from the current screen.
  // With a 1440x3120 screen on a 1440x3200 display the target width 720 is kept and the height
  // becomes 720 * 3120 / 1440 = 1560, not the 1600 of the entry. A target that is equal or larger
  // gives three quarters of the screen: 1440x3200 becomes 1080x2400.
  const Case cases[] = {
      {"portrait QHD+ phone, target smaller", 1440, 3200, 1440, 3200, kQhdEntry, ScreenOrientation::Portrait,
       {720, 1600, "Target resolution applied", false}},
      {"same display, target not smaller", 1440, 3200, 1440, 3200, {{3200, 1440}, {3200, 1440}},
       ScreenOrientation::Portrait, {1080, 2400, "Target resolution was greater", true}},
      {"display missing from the table", 1080, 2400, 1080, 2400, kQhdEntry, ScreenOrientation::Portrait,
       {810, 1800, "Resolution data not available", false}},
      {"the aspect follows the screen, not the target", 1440, 3120, 1440, 3200, kQhdEntry,
       ScreenOrientation::Portrait, {720, 1560, "Target resolution applied", false}},
      {"an equal size is not smaller", 720, 1600, 1440, 3200, kQhdEntry, ScreenOrientation::Portrait,
       {540, 1200, "Target resolution was greater", true}},
      {"landscape reads the entry as written", 3200, 1440, 3200, 1440, kQhdEntry, ScreenOrientation::Landscape,
       {1600, 720, "Target resolution applied", false}},
      {"landscape does not match a portrait display", 1440, 3200, 1440, 3200, kQhdEntry,
       ScreenOrientation::Landscape, {1080, 2400, "Resolution data not available", false}},
  };
  for (const Case& c : cases) {
    DeviceProfile p = Phone(4096, c.screenW, c.screenH);
    p.nativeWidth = c.nativeW;
    p.nativeHeight = c.nativeH;
    DeviceWorld w(p);
    const Result r = Choose(w, {c.entry}, c.orientation);
    EXPECT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_EQ(r.height, c.expected.height) << c.what;
    EXPECT_EQ(r.message, c.expected.message) << c.what;
    EXPECT_EQ(r.targetWasHigh, c.expected.targetWasHigh) << c.what;
    EXPECT_TRUE(w.device->fullScreen()) << c.what;
    const Vector2Int current = r.message == ScreenOptimization::kTargetApplied
                                   ? Vector2Int{r.width, r.height}
                                   : Vector2Int{c.screenW, c.screenH};
    EXPECT_EQ(so->CurrentResolution, current) << c.what << ": only an applied target replaces it";
  }
}

TEST_F(ScreenOptimizationTest, TheChoiceIsLoggedStepByStep) {
  DeviceWorld w(Phone(4096, 1440, 3200));
  // The display is known and its target is smaller, so the log runs through the native size, the
  // size before, the size after and the outcome.
  Choose(w, {kQhdEntry});
  for (const char* line : {"Screen NativeResolution : 1440x3200", "Screen Before : 1440x3200",
                           "Screen After : 720x1600", "Screen Target resolution applied"})
    EXPECT_TRUE(w.logs.Contains(line)) << line;
}

TEST_F(ScreenOptimizationTest, AnUnreadableNativeResolutionFallsBackToThreeQuarters) {
  struct Case {
    const char* what;
    std::function<std::vector<std::int32_t>()> plugin;
    bool removeClass;
  };
  // Too few numbers, an exception and a missing method must all end alike: one warning and three
  // quarters of 1440x3200. The entry would match this display, so 720x1600 would show that a
  // native size had been taken from somewhere after all.
  const Case cases[] = {
      {"no numbers", [] { return std::vector<std::int32_t>{}; }, false},
      {"one number", [] { return std::vector<std::int32_t>{1440}; }, false},
      {"the plug-in fails", []() -> std::vector<std::int32_t> { throw PlatformError("display service died"); },
       false},
      {"no plug-in", nullptr, true},
  };
  for (const Case& c : cases) {
    DeviceWorld w(Phone(4096, 1440, 3200));
    w.hooks->nativeResolution = c.plugin;
    if (c.removeClass) w.bridge->DefineClass("com.quillmoor.utilities.DeviceInfo");  // without the method
    const Result r = Choose(w, {kQhdEntry});
    EXPECT_EQ(r.message, "Failed to get native resolution") << c.what;
    EXPECT_EQ(r.width, 1080) << c.what;
    EXPECT_EQ(r.height, 2400) << c.what;
    EXPECT_EQ(w.logs.Count(LogLevel::Warn, "getNativeResolution"), 1) << c.what;
    EXPECT_EQ(w.bridge->CountCalls("currentActivity"), 1) << c.what << ": the activity is passed";
  }
}

TEST_F(ScreenOptimizationTest, ReportsTheOutcomeWithModelAndMemoryWhenTheTargetWasHigh) {
  struct Case {
    int memoryMB;
    ScreenData entry;
    const char* body;
  };
  // A plain outcome is sent as a string. When the target was too high it becomes an object
  // instead, with the model and its memory as key and the device name as value; 7000 MB is
  // reported as 8GB.
  const Case cases[] = {
      {4096, kQhdEntry, R"({"DeviceInfo":{"TargetResolution":"Target resolution applied"}})"},
      {4096, {{3200, 1440}, {3200, 1440}},
       R"({"DeviceInfo":{"TargetResolution":{"Target resolution was greater":{"Model_4GB":"Device"}}}})"},
      {7000, {{3200, 1440}, {3200, 1440}},
       R"({"DeviceInfo":{"TargetResolution":{"Target resolution was greater":{"Model_8GB":"Device"}}}})"},
      {4096, {{1, 1}, {1, 1}}, R"({"DeviceInfo":{"TargetResolution":"Resolution data not available"}})"},
  };
  for (const Case& c : cases) {
    DeviceWorld w(Phone(c.memoryMB, 1440, 3200));
    Choose(w, {c.entry});
    // Drops whatever was reported while the world was set up, so the count of one below belongs to
    // this call alone.
    analytics.events.clear();
    so->ReportAnalytics();
    ASSERT_EQ(analytics.events.size(), 1u) << c.body;
    EXPECT_EQ(analytics.events[0].first, "Extras");
    EXPECT_EQ(analytics.events[0].second, c.body);
  }
  struct Memory {
    int mb, gb;
  };
  // The result is in gigabytes, rounded up to a size from the list 1, 2, 3, 4, 6, 8: 6145 MB gives
  // 8. PerformanceHandler::RamIndex has the same name but returns a tier number.
  for (const Memory m : {Memory{512, 1}, {1024, 1}, {1025, 2}, {2048, 2}, {3072, 3}, {4096, 4}, {6144, 6},
                         {6145, 8}})
    EXPECT_EQ(ScreenOptimization::RamIndex(m.mb), m.gb) << m.mb;
}

// The shipped device table, through the profiles a scenario can name with --device.
class ShippedTableTest : public ScreenOptimizationTest {
 protected:
  // The base call binds the analytics service. The type registration and the content root must be
  // there before a test loads the table as an asset.
  void SetUp() override {
    ScreenOptimizationTest::SetUp();
    RegisterDeviceGameTypes(TypeRegistry::Global());
    ResourceLibrary::Global().SetRoot(std::filesystem::path(DD_SOURCE_DIR) / "content");
  }
};

TEST_F(ShippedTableTest, EveryBuiltInProfileAndOutcome) {
  struct Case {
    std::string device;
    Result expected;
  };
  const std::string profiles = std::string(DD_SOURCE_DIR) + "/tests/game/device/profiles/";
  // The 1080x2400 display is in the shipped table and gets 720x1600, where the single-entry test
  // above falls back to 810x1800. The phone in HD mode ends at 540x1200, three quarters of a
  // 720x1600 screen, because its target is not smaller than what it already shows.
  const Case cases[] = {
      {"high-8gb", {720, 1600, "Target resolution applied", false}},
      {"mid-4gb", {720, 1560, "Target resolution applied", false}},
      {"tablet", {800, 1280, "Target resolution applied", false}},
      {"1080x2400@4096", {720, 1600, "Target resolution applied", false}},
      {"low-2gb", {540, 1140, "Resolution data not available", false}},
      {"low-1gb", {360, 640, "Resolution data not available", false}},
      {"desktop", {405, 720, "Resolution data not available", false}},
      {profiles + "qhd-phone-in-hd-mode.json", {540, 1200, "Target resolution was greater", true}},
  };
  for (const Case& c : cases) {
    DeviceProfile p;
    std::string error;
    ASSERT_TRUE(ParseDeviceProfile(c.device, p, error)) << error;
    DeviceWorld w(p);
    so = w.Add<ScreenOptimization>("ScreenOptimization",
                                   [](ScreenOptimization& s) { s.DeviceTable = Asset<ResolutionTargets>("device/resolution_targets"); });
    w.Frames(1);
    // Stops the test here if the table did not load, since the next line reads through the
    // pointer.
    ASSERT_NE(so->DeviceTable.get(), nullptr);
    EXPECT_GE(so->DeviceTable->ScreensData.size(), 10u);
    EXPECT_EQ(w.device->screenWidth(), c.expected.width) << c.device;
    EXPECT_EQ(w.device->screenHeight(), c.expected.height) << c.device;
    EXPECT_EQ(so->Message, c.expected.message) << c.device;
    EXPECT_EQ(so->targetWasHigh, c.expected.targetWasHigh) << c.device;
  }
}

TEST_F(ShippedTableTest, AuthoredEntriesComeBeforeTheTable) {
  DeviceWorld w(Phone(4096, 1440, 3200));
  so = w.Add<ScreenOptimization>("ScreenOptimization", [](ScreenOptimization& s) {
    // Its target differs from the usual 1600x720 so that the source of the result shows: in
    // portrait the width is 900 and the height 900 * 3200 / 1440 = 2000.
    s.ScreensData = {{{3200, 1440}, {2000, 900}}};
    s.DeviceTable = Asset<ResolutionTargets>("device/resolution_targets");
  });
  w.Frames(1);
  EXPECT_EQ(w.device->screenWidth(), 900);
  EXPECT_EQ(w.device->screenHeight(), 2000);
}

}  // namespace
}  // namespace dd::game
