/*
 * Checks how a device description turns into a DeviceProfile, how Device reports and changes
 * screen, quality and frame rate settings, and how Application passes on platform events.
 * ParseDeviceProfile fills an out-parameter and an error text, so the parsing tests look at both
 * after a call. The later tests change state through setters and read it back through getters, and
 * their steps build on each other. A LogCapture must exist before the call whose warnings it
 * counts, so its place in a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceProfile.h"

namespace dd {
namespace {

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed out. An existing file of that name is truncated, so files needed at
// the same time must have different names.
std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path.string();
}

TEST(DeviceProfileTest, DeviceFlagReadsNamesSizesAndFiles) {
  for (const std::string& name : BuiltInProfileNames()) {
    DeviceProfile p;
    std::string error;
    ASSERT_TRUE(ParseDeviceProfile(name, p, error)) << error;
    EXPECT_EQ(p.name, name);
  }
  DeviceProfile low;
  std::string error;
  ASSERT_TRUE(ParseDeviceProfile("low-2gb", low, error));
  EXPECT_EQ(low.systemMemoryMB, 2048);
  EXPECT_GT(low.batteryLevel, 0.0f);

  DeviceProfile sized;
  // The text reads as width, height and memory in MB. The native size is not in it and follows the
  // screen size.
  ASSERT_TRUE(ParseDeviceProfile("1080x2400@3000", sized, error)) << error;
  EXPECT_EQ(sized.screenWidth, 1080);
  EXPECT_EQ(sized.screenHeight, 2400);
  EXPECT_EQ(sized.nativeWidth, 1080);
  EXPECT_EQ(sized.systemMemoryMB, 3000);
  EXPECT_EQ(sized.processorCount, FindBuiltInProfile("mid-4gb")->processorCount)
      << "rest from the nearest phone";

  // Keys in the file are laid over the base profile: dpi is missing here, so it comes from
  // mid-4gb. An unknown key such as 'colour' costs one warning but does not fail the read.
  const std::string file = WriteTemp("dd_phone.json", R"({
      "base": "mid-4gb", "systemMemoryMB": 3000, "processorFrequencyMHz": 2000, "processorCount": 4,
      "batteryLevel": 0.1, "batteryStatus": "Discharging", "systemLanguage": "German",
      "screenWidth": 1440, "screenHeight": 3200, "reachability": "NotReachable", "colour": "red"})");
  DeviceProfile fromFile;
  LogCapture logs;
  ASSERT_TRUE(ParseDeviceProfile(file, fromFile, error)) << error;
  EXPECT_EQ(fromFile.processorCount, 4);
  EXPECT_FLOAT_EQ(fromFile.batteryLevel, 0.1f);
  EXPECT_EQ(fromFile.batteryStatus, BatteryStatus::Discharging);
  EXPECT_EQ(fromFile.systemLanguage, "German");
  EXPECT_EQ(fromFile.nativeHeight, 3200) << "the display follows a screen given alone";
  EXPECT_EQ(fromFile.reachability, NetworkReachability::NotReachable);
  EXPECT_EQ(fromFile.dpi, FindBuiltInProfile("mid-4gb")->dpi);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'colour'"), 1);
}

TEST(DeviceProfileTest, BadDeviceValuesAreErrorsNamingTheProblem) {
  struct Case {
    std::string spec;
    const char* needle;
  };
  // Each file holds a single fault, so the error can only be about that one.
  const std::string badField = WriteTemp("dd_bad_field.json", R"({"systemMemoryMB": "lots"})");
  // The level is a fraction, as the 0.1 accepted in the test above shows, so 15 is out of range.
  const std::string badBattery = WriteTemp("dd_bad_battery.json", R"({"batteryLevel": 15})");
  const std::string badBase = WriteTemp("dd_bad_base.json", R"({"base": "phone"})");
  const std::string notJson = WriteTemp("dd_not_json.json", "{ nope");
  const Case cases[] = {
      {"pocket-phone", "neither a profile (desktop, low-1gb"},
      {"1080x@4096", "neither a profile"},
      {"0x2400@4096", "neither a profile"},
      {badField, "'systemMemoryMB' must be a whole number above 0"},
      {badBattery, "'batteryLevel' must be a number up to 1"},
      {badBase, "'base' must name a built-in profile"},
      {notJson, "not valid JSON"},
  };
  for (const Case& c : cases) {
    DeviceProfile p;
    // A marker in the out-parameter: a parser that wrote the name before finding the fault would
    // overwrite it.
    p.name = "untouched";
    std::string error;
    EXPECT_FALSE(ParseDeviceProfile(c.spec, p, error)) << c.spec;
    EXPECT_NE(error.find(c.needle), std::string::npos) << error;
    EXPECT_EQ(p.name, "untouched") << "a failed read leaves the profile as it was";
  }
}

TEST(DeviceTest, ScreenQualityAndFrameRate) {
  Device d(*FindBuiltInProfile("mid-4gb"));
  EXPECT_EQ(d.screenWidth(), 1080);
  EXPECT_EQ(d.renderingHeight(), 2340);
  const auto version = d.screenVersion();
  // Rendering is first given a size of its own, so that 810 further down can only come from the
  // new screen resolution.
  d.SetRenderingResolution(720, 1560);
  EXPECT_EQ(d.renderingWidth(), 720);
  d.SetResolution(810, 1755);
  EXPECT_EQ(d.screenWidth(), 810);
  EXPECT_EQ(d.renderingWidth(), 810) << "rendering follows a new screen resolution";
  EXPECT_GT(d.screenVersion(), version);
  EXPECT_EQ(d.nativeWidth(), 1080) << "the display itself does not change";

  // Created after the valid calls, so the two warnings belong to the zero width and to level 5.
  // The bad size is dropped, while the level reads 2 afterwards.
  LogCapture logs;
  d.SetResolution(0, 100);
  EXPECT_EQ(d.screenWidth(), 810);
  d.SetQualityLevel(5);
  EXPECT_EQ(d.qualityLevel(), 2);
  EXPECT_EQ(logs.Count(LogLevel::Warn), 2);
  d.SetQualityLevel(0, true);
  EXPECT_STREQ(Device::QualityName(d.qualityLevel()), "Low");
  EXPECT_EQ(d.targetFrameRate(), -1);
  d.SetTargetFrameRate(30);
  EXPECT_EQ(d.targetFrameRate(), 30);
}

// Keeps every focus value in order, so a repeated notification would show up as an extra element.
class FocusLog : public Component {
  DD_COMPONENT(FocusLog)
 public:
  std::vector<bool> seen;
  void OnFocus(bool f) override { seen.push_back(f); }
};

TEST(ApplicationTest, ReachabilityUrlsFocusLowMemoryAndQuit) {
  World world;
  DeviceProfile offline;
  offline.reachability = NetworkReachability::NotReachable;
  world.AddSystem<Device>(offline);
  // Application gets only the world and the app details, so the profile's reachability has to come
  // through the Device added before it.
  Application& app =
      world.AddSystem<Application>(world, AppInfo{"4.2.0", "com.example.game", "Game"});
  EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable) << "the profile answers";
  bool online = true;
  app.SetConnectivityProvider([&] {
    return online ? NetworkReachability::ReachableViaCarrierDataNetwork
                  : NetworkReachability::NotReachable;
  });
  EXPECT_EQ(app.internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

  std::vector<std::string> browsed;
  app.SetBrowserProvider([&](const std::string& url) { browsed.push_back(url); });
  EXPECT_TRUE(app.OpenURL("https://example.com/privacy"));
  {
    LogCapture logs;
    EXPECT_FALSE(app.OpenURL(""));
    EXPECT_EQ(logs.Count(LogLevel::Warn, "empty"), 1);
  }
  EXPECT_EQ(browsed, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(app.openedUrls().size(), 1u);

  auto* focus = world.CreateObject("f")->AddComponent<FocusLog>();
  // The first false is reported, so the application counts as focused from the start; the second
  // false changes nothing and is dropped.
  app.SetFocus(false);
  app.SetFocus(false);
  app.SetFocus(true);
  EXPECT_EQ(focus->seen, (std::vector<bool>{false, true})) << "only real changes";

  std::vector<std::string> heard;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // before anything is notified.
  int second = 0;
  const int first = app.AddLowMemoryListener([&] {
    heard.push_back("first");
    app.RemoveLowMemoryListener(second);  // a listener may drop another mid-notification
    app.AddLowMemoryListener([&] { heard.push_back("late"); });
  });
  second = app.AddLowMemoryListener([&] { heard.push_back("second"); });
  // The first listener removes the second before its turn and adds a new one, which must wait for
  // the next notification.
  app.NotifyLowMemory();
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
  // Left in place, this listener would run again and add another "late" one.
  app.RemoveLowMemoryListener(first);
  heard.clear();
  app.NotifyLowMemory();
  EXPECT_EQ(heard, std::vector<std::string>{"late"});

  EXPECT_FALSE(world.quitRequested());
  app.Quit();
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace dd
