/*
 * Lets code that calls Android classes run on a desktop, by defining those classes on the platform
 * bridge. Installing makes one activity and registers handlers that can call a hook, answer from
 * the device or application, or log what would have happened. Handlers share ownership of the
 * hooks and look at them on each call, so one set after installing still takes effect. The bridge,
 * device and application are not owned and must outlive the handlers' use. Data of one object,
 * such as an intent's action, lives in its state map under string keys the handlers must agree on.
 */
#include "engine/device/DesktopPlatform.h"

#include "engine/device/Application.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"

namespace dd {

namespace {

using T = PlatformType;
using Args = std::span<const PlatformValue>;

// The hooks are captured by shared pointer because the handlers outlive this call; the device is
// captured by reference and read each time, so hasVibrator follows its current profile.
void DefineVibrator(PlatformClassDef& c, std::shared_ptr<DesktopPlatformHooks> hooks,
                    const Device& device) {
  c.Method("vibrate", {T::Long},
           [hooks](PlatformObject&, Args a) {
             if (hooks->vibrate)
               hooks->vibrate(a[0].AsLong());
             else
               LogDebug("vibrator: {} ms", a[0].AsLong());
             return PlatformValue();
           })
      .Method(
          "hasVibrator", {},
          [&device](PlatformObject&, Args) { return PlatformValue(device.profile().hasVibrator); })
      .Method("cancel", {}, [](PlatformObject&, Args) { return PlatformValue(); });
}

void DefineActivity(PlatformBridge& bridge, PlatformClassDef& c,
                    std::shared_ptr<DesktopPlatformHooks> hooks, const Application& app) {
  PlatformBridge* b = &bridge;
  c.Method("getSystemService", {T::String},
           [b](PlatformObject& self, Args a) {
             // One service object per activity, as the platform hands out.
             const std::string key = "service:" + a[0].AsString();
             // The reference must be to the instance's own map: a copy would lose the service
             // stored below, and each request would make a new object.
             auto& state = self.instance()->state;
             if (auto it = state.find(key); it != state.end()) return it->second;
             PlatformValue service;  // the platform answers null for a service it does not offer
             if (a[0].AsString() == "vibrator") service = b->MakeObject("android.os.Vibrator");
             // A null answer is stored as well, so asking again for an unknown service takes the
             // early return above.
             state[key] = service;
             return service;
           })
      .Method("getApplicationContext", {},
              [](PlatformObject& self, Args) { return PlatformValue(self); })
      .Method("getPackageName", {},
              [&app](PlatformObject&, Args) { return PlatformValue(app.identifier()); })
      .Method("startActivity", {T::Object}, [hooks](PlatformObject&, Args a) {
        const PlatformObject intent = a[0].AsObject();
        // The null test comes first, so the class name is only asked of a real object.
        if (intent.isNull() || intent.className() != "android.content.Intent")
          throw PlatformError("startActivity needs an android.content.Intent");
        // Goes through the bridge to the getAction handler from DefineIntent, which reads what the
        // intent's constructor stored.
        const std::string action = intent.Call("getAction").AsString();
        // The Wi-Fi pick action has its own hook and never reaches the general startActivity hook,
        // even when wifiPicker is unset.
        if (action == kWifiPickAction) {
          if (hooks->wifiPicker)
            hooks->wifiPicker();
          else
            LogInfo("desktop: the Wi-Fi network picker would open");
        } else if (hooks->startActivity) {
          hooks->startActivity(action);
        } else {
          LogInfo("desktop: activity '{}' would start", action);
        }
        return PlatformValue();
      });
}

void DefineIntent(PlatformClassDef& c) {
  c.Constructor({T::String},
                [](PlatformObject& self, Args a) {
                  // The key must match the one getAction reads.
                  self.instance()->state["action"] = a[0];
                  return PlatformValue();
                })
      .Method("getAction", {},
              [](PlatformObject& self, Args) { return self.instance()->state["action"]; })
      .Method("addFlags", {T::Int},
              [](PlatformObject& self, Args a) {
                auto& flags = self.instance()->state["flags"];
                // Flags not yet set count as 0, and new bits are added to the old: adding 1 and
                // then 4 gives 5. setFlags below replaces them instead.
                flags = (flags.isNull() ? 0 : flags.AsInt()) | a[0].AsInt();
                // Returning the intent itself lets calls be chained.
                return PlatformValue(self);
              })
      .Method("setFlags", {T::Int}, [](PlatformObject& self, Args a) {
        self.instance()->state["flags"] = a[0];
        return PlatformValue(self);
      });
}

void DefineToast(PlatformBridge& bridge, PlatformClassDef& c,
                 std::shared_ptr<DesktopPlatformHooks> hooks) {
  PlatformBridge* b = &bridge;
  // The show handler compares the stored duration with 1, so these values and that test must stay
  // in step.
  c.StaticField("LENGTH_SHORT", 0)
      .StaticField("LENGTH_LONG", 1)
      .StaticMethod("makeText", {T::Object, T::String, T::Int},
                    [b](PlatformObject&, Args a) {
                      // makeText is static and has no object of its own, so it makes a new toast
                      // each time and leaves the text and duration in its state for show. The
                      // context in a[0] is not used.
                      PlatformObject toast = b->MakeObject("android.widget.Toast");
                      toast.instance()->state["text"] = a[1];
                      toast.instance()->state["duration"] = a[2];
                      return PlatformValue(toast);
                    })
      .Method("show", {},
              [hooks](PlatformObject& self, Args) {
                const std::string& text = self.instance()->state["text"].AsString();
                // Any duration other than 1 is shown as short.
                const bool isLong = self.instance()->state["duration"].AsInt() == 1;
                if (hooks->toast)
                  hooks->toast(text, isLong);
                else
                  LogInfo("toast ({}): {}", isLong ? "long" : "short", text);
                return PlatformValue();
              })
      .Method("cancel", {}, [](PlatformObject&, Args) { return PlatformValue(); });
}

void DefineDeviceInfo(PlatformClassDef& c, std::shared_ptr<DesktopPlatformHooks> hooks,
                      const Device& device) {
  c.StaticMethod("getNativeResolution", {T::Object}, [hooks, &device](PlatformObject&, Args a) {
    // The activity is needed only for this check; the resolution does not depend on it.
    if (a[0].isNull()) throw PlatformError("getNativeResolution needs the current activity");
    // A hook's answer replaces the device's native size, which is otherwise given as width, then
    // height.
    if (hooks->nativeResolution) return PlatformValue(hooks->nativeResolution());
    return PlatformValue(std::vector<std::int32_t>{device.nativeWidth(), device.nativeHeight()});
  });
}

void DefineMonetization(PlatformClassDef& c, std::shared_ptr<DesktopPlatformHooks> hooks,
                        const Device& device) {
  c.StaticMethod("getAdvertisingId", {T::Object}, [&device](PlatformObject&, Args a) {
    // A null activity is refused although the answer comes from the device profile alone.
    if (a[0].isNull()) throw PlatformError("getAdvertisingId needs the current activity");
    return PlatformValue(device.profile().advertisingId);
  });
  // One handler body serves three static methods, differing only in the level bound to each name.
  const std::pair<const char*, LogLevel> logs[] = {{"logMessage", LogLevel::Info},
                                                   {"logWarning", LogLevel::Warn},
                                                   {"logError", LogLevel::Error}};
  for (const auto& [name, level] : logs) {
    // The level is copied into each handler, since the loop's binding and the table are gone by
    // the time a message arrives.
    c.StaticMethod(name, {T::String}, [hooks, level = level](PlatformObject&, Args a) {
      const std::string& text = a[0].AsString();
      // With a hook set, the message goes there alone and is not written to the engine log as
      // well.
      if (hooks->pluginLog)
        hooks->pluginLog(level, text);
      else if (level == LogLevel::Error)
        LogError("{}", text);
      else if (level == LogLevel::Warn)
        LogWarn("{}", text);
      else
        LogInfo("{}", text);
      return PlatformValue();
    });
  }
}

}  // namespace

std::shared_ptr<DesktopPlatformHooks> InstallDesktopPlatform(PlatformBridge& bridge,
                                                             const Device& device,
                                                             const Application& app) {
  // This same object is shared by the handlers and returned at the end, so the caller fills in
  // hooks through the pointer it gets back.
  auto hooks = std::make_shared<DesktopPlatformHooks>();
  // Made once and published as the player's currentActivity, so code reading that field does not
  // create an activity of its own.
  const PlatformObject activity = bridge.MakeObject("android.app.Activity");
  bridge.DefineClass(PlatformBridge::kPlayerClass).StaticField("currentActivity", activity);
  DefineActivity(bridge, bridge.DefineClass("android.app.Activity"), hooks, app);
  DefineVibrator(bridge.DefineClass("android.os.Vibrator"), hooks, device);
  DefineIntent(bridge.DefineClass("android.content.Intent"));
  // The field holds the same constant startActivity compares with, so an intent built from it
  // reaches the wifiPicker hook.
  bridge.DefineClass("android.net.wifi.WifiManager")
      .StaticField("ACTION_PICK_WIFI_NETWORK", kWifiPickAction);
  bridge.DefineClass("android.provider.Settings")
      .StaticField("ACTION_WIFI_SETTINGS", "android.settings.WIFI_SETTINGS");
  DefineToast(bridge, bridge.DefineClass("android.widget.Toast"), hooks);
  DefineDeviceInfo(bridge.DefineClass("com.quillmoor.utilities.DeviceInfo"), hooks, device);
  DefineMonetization(bridge.DefineClass("com.palimtor.device.PLMonetization"), hooks, device);
  return hooks;
}

}  // namespace dd
