/*
 * Exercises a bridge that reaches platform classes by name, with desktop implementations
 * answering. A test takes a PlatformClass or PlatformObject, calls a member by its text name with
 * PlatformValue arguments, and turns the result into a C++ type with one of the As methods. The
 * effects end in the functions held by hooks, which tests replace to record what arrives. The
 * bridge also logs calls with their arguments and errors, and several tests read that log back.
 */
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/device/DesktopPlatform.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"

namespace dd {
namespace {

// The members are public because the table of failing cases holds lambdas that reach them through
// a PlatformBridgeTest reference, which protected access would not allow.
class PlatformBridgeTest : public testing::Test {
 public:
  PlatformBridgeTest()
      : device(*FindBuiltInProfile("high-8gb")),
        app(world),
        hooks(InstallDesktopPlatform(bridge, device, app)) {}

  // Looks the activity up through the bridge at each use, so calling this is bridge traffic too.
  PlatformObject Activity() {
    return PlatformClass(bridge, PlatformBridge::kPlayerClass)
        .GetStatic("currentActivity")
        .AsObject();
  }

  // The order of these members matters: they are built as declared here, not as listed in the
  // constructor. The application needs the world, and the hooks need the bridge, device and
  // application, so hooks must stay last.
  World world;
  Device device;
  Application app;
  PlatformBridge bridge;
  std::shared_ptr<DesktopPlatformHooks> hooks;
};

TEST_F(PlatformBridgeTest, VibrationGoesThroughTheActivitysServiceAndIsRecorded) {
  std::vector<std::int64_t> pulses;
  hooks->vibrate = [&](std::int64_t ms) { pulses.push_back(ms); };
  PlatformObject vibrator = Activity().Call("getSystemService", {"vibrator"}).AsObject();
  ASSERT_FALSE(vibrator.isNull());
  EXPECT_EQ(vibrator, Activity().Call("getSystemService", {"vibrator"}).AsObject())
      << "one service object";
  // The argument must be made as a long. A plain 20 becomes an int, which this method refuses, as
  // the next test shows.
  vibrator.Call("vibrate", {PlatformValue::Long(20)});
  vibrator.Call("vibrate", {PlatformValue::Long(20)});
  EXPECT_EQ(pulses, (std::vector<std::int64_t>{20, 20}));
  EXPECT_EQ(bridge.CountCalls("vibrate"), 2);

  // A reference into the log itself, so it is read in full before the next bridge call can move or
  // replace entries.
  const PlatformCall& last = bridge.calls().back();
  EXPECT_EQ(last.kind, PlatformCallKind::Call);
  EXPECT_EQ(last.className, "android.os.Vibrator");
  EXPECT_EQ(last.args, std::vector<PlatformValue>{PlatformValue::Long(20)});
  EXPECT_TRUE(last.error.empty());
  EXPECT_TRUE(Activity().Call("getSystemService", {"telepathy"}).isNull())
      << "no such service: null";
}

TEST_F(PlatformBridgeTest, MissingClassesMembersAndWrongKindsRaiseRecordedErrors) {
  // Each call is expected to throw a PlatformError whose message contains the needle; the rest of
  // the wording is left open.
  struct Case {
    const char* name;
    std::function<void(PlatformBridgeTest&)> call;
    const char* needle;
  };
  const Case cases[] = {
      {"unknown class",
       [](PlatformBridgeTest& t) { PlatformClass(t.bridge, "com.example.Nothing"); },
       "no platform class 'com.example.Nothing'"},
      {"unknown static field",
       [](PlatformBridgeTest& t) {
         (void)PlatformClass(t.bridge, PlatformBridge::kPlayerClass).GetStatic("activity");
       },
       "no static field 'activity'"},
      {"int where the method takes a long",
       [](PlatformBridgeTest& t) {
         t.Activity().Call("getSystemService", {"vibrator"}).AsObject().Call("vibrate", {20});
       },
       "no method vibrate(int) in android.os.Vibrator; it has vibrate(long)"},
      {"unknown method", [](PlatformBridgeTest& t) { t.Activity().Call("finishAffinity"); },
       "no method finishAffinity()"},
      {"call on null", [](PlatformBridgeTest&) { PlatformObject().Call("show"); },
       "null platform object"},
      {"wrong result kind",
       [](PlatformBridgeTest& t) { (void)t.Activity().Call("getPackageName").AsInt(); },
       "expected a platform int but got String"},
      {"failing plug-in",
       [](PlatformBridgeTest& t) {
         // The return type has to be spelled out: a body that only throws would otherwise be
         // deduced as void and would not fit the hook.
         t.hooks->nativeResolution = []() -> std::vector<std::int32_t> {
           throw PlatformError("display gone");
         };
         PlatformClass(t.bridge, "com.quillmoor.utilities.DeviceInfo")
             .CallStatic("getNativeResolution", {t.Activity()});
       },
       "display gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the log emptied first, the last entry can only come from the case being run.
    bridge.ClearCalls();
    try {
      c.call(*this);
      ADD_FAILURE() << "no PlatformError";
    } catch (const PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
    // These two leave no failed entry to look for. A default-made object has no bridge behind it,
    // and getPackageName itself succeeds: only the conversion of its String to an int fails, after
    // the call is over.
    if (std::string(c.name) != "call on null" && std::string(c.name) != "wrong result kind") {
      ASSERT_FALSE(bridge.calls().empty());
      EXPECT_NE(bridge.calls().back().error.find(c.needle), std::string::npos)
          << "the log shows the failure";
    }
  }
}

// Entries dropped from a full log are written over by later calls: none may keep an old
// call's error or arguments, and the log keeps the newest calls in order.
TEST_F(PlatformBridgeTest, AFullLogKeepsTheNewestCallsAndReusedEntriesCarryNothingOver) {
  // Puts an entry with an error text into the log first, so there is something that a reused entry
  // could wrongly keep.
  try {
    PlatformClass(bridge, "com.example.Nothing");
  } catch (const PlatformError&) {
  }
  ASSERT_FALSE(bridge.calls().back().error.empty());
  hooks->vibrate = [](std::int64_t) {};
  PlatformObject vibrator = Activity().Call("getSystemService", {"vibrator"}).AsObject();
  // More than twice the limit, so the log has to drop entries repeatedly, and the extra 7 keep the
  // run from ending on an exact multiple of the limit.
  const std::size_t total = PlatformBridge::kMaxLoggedCalls * 2 + 7;
  // Each call carries its own index, which lets the checks below tell exactly which call an entry
  // came from.
  for (std::size_t i = 0; i < total; ++i) vibrator.Call("vibrate", {PlatformValue::Long(static_cast<long long>(i))});
  const std::vector<PlatformCall>& log = bridge.calls();
  ASSERT_FALSE(log.empty());
  EXPECT_LE(log.size(), PlatformBridge::kMaxLoggedCalls);
  // Walks back from the newest entry: k = 0 must hold total - 1, k = 1 total - 2, and so on, so a
  // gap or a swap fails. The size is only bounded from above, which leaves open how many old
  // entries are dropped at once.
  for (std::size_t k = 0; k < log.size(); ++k) {
    const PlatformCall& c = log[log.size() - 1 - k];
    SCOPED_TRACE(k);
    EXPECT_EQ(c.member, "vibrate");
    EXPECT_EQ(c.className, "android.os.Vibrator");
    EXPECT_TRUE(c.error.empty());
    // Must stop the test on failure, because the next line reads the first argument.
    ASSERT_EQ(c.args.size(), 1u);
    EXPECT_EQ(c.args[0], PlatformValue::Long(static_cast<long long>(total - 1 - k)));
  }
  // Clearing must restart the log at index 0, again with nothing left from the earlier calls.
  bridge.ClearCalls();
  EXPECT_TRUE(bridge.calls().empty());
  vibrator.Call("vibrate", {PlatformValue::Long(5)});
  ASSERT_EQ(bridge.calls().size(), 1u);
  EXPECT_EQ(bridge.calls()[0].args, std::vector<PlatformValue>{PlatformValue::Long(5)});
}

TEST_F(PlatformBridgeTest, PluginsAnswerFromTheDeviceProfile) {
  const PlatformClass info(bridge, "com.quillmoor.utilities.DeviceInfo");
  EXPECT_EQ(info.CallStatic("getNativeResolution", {Activity()}).AsIntArray(),
            (std::vector<std::int32_t>{1440, 3200}));
  // Replacing the hook after a first call works because it is looked up at call time. The short
  // array arrives as given, with one element, so code that reads a height must check the size.
  hooks->nativeResolution = [] { return std::vector<std::int32_t>{1440}; };
  EXPECT_EQ(info.CallStatic("getNativeResolution", {Activity()}).AsIntArray().size(), 1u);

  const PlatformClass monetization(bridge, "com.palimtor.device.PLMonetization");
  EXPECT_EQ(monetization.CallStatic("getAdvertisingId", {Activity()}).AsString(),
            device.profile().advertisingId);
  std::vector<std::pair<LogLevel, std::string>> lines;
  hooks->pluginLog = [&](LogLevel l, const std::string& m) { lines.emplace_back(l, m); };
  monetization.CallStatic("logMessage", {"hello"});
  monetization.CallStatic("logError", {"oops"});
  EXPECT_EQ(lines, (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Info, "hello"},
                                                                  {LogLevel::Error, "oops"}}));
}

TEST_F(PlatformBridgeTest, ToastsAndTheWifiPickerReachTheirHooks) {
  std::vector<std::pair<std::string, bool>> toasts;
  int pickers = 0;
  std::vector<std::string> others;
  // The duration arrives as a flag: LENGTH_SHORT gives false and LENGTH_LONG gives true.
  hooks->toast = [&](const std::string& t, bool isLong) { toasts.emplace_back(t, isLong); };
  hooks->wifiPicker = [&] { ++pickers; };
  hooks->startActivity = [&](const std::string& a) { others.push_back(a); };

  const PlatformClass toast(bridge, "android.widget.Toast");
  PlatformObject context = Activity().Call("getApplicationContext").AsObject();
  toast
      .CallStatic("makeText", {context, "No Internet Connection!", toast.GetStatic("LENGTH_SHORT")})
      .AsObject()
      .Call("show");
  toast
      .CallStatic("makeText",
                  {context, "Sorry, No Internet Connection!", toast.GetStatic("LENGTH_LONG")})
      .AsObject()
      .Call("show");
  EXPECT_EQ(toasts,
            (std::vector<std::pair<std::string, bool>>{{"No Internet Connection!", false},
                                                       {"Sorry, No Internet Connection!", true}}));

  // The intent's action decides the route. This one must reach only the picker hook; other actions
  // go to startActivity as text, so the list of others must hold the settings action alone.
  const PlatformValue action =
      PlatformClass(bridge, "android.net.wifi.WifiManager").GetStatic("ACTION_PICK_WIFI_NETWORK");
  PlatformObject intent = bridge.New("android.content.Intent", {action});
  Activity().Call("startActivity", {intent});
  Activity().Call("startActivity",
                  {bridge.New("android.content.Intent", {"android.settings.SETTINGS"})});
  EXPECT_EQ(pickers, 1);
  EXPECT_EQ(others, std::vector<std::string>{"android.settings.SETTINGS"});
  // An empty value is no intent, so the call throws instead of being ignored.
  EXPECT_THROW(Activity().Call("startActivity", {PlatformValue()}), PlatformError);
}

}  // namespace
}  // namespace dd
