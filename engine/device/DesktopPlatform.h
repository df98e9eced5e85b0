#pragma once
// The desktop's stand-ins for the platform classes the game uses:
//  - the engine's player class (PlatformBridge::kPlayerClass) with "currentActivity";
//  - the activity: getSystemService(String), getApplicationContext(), getPackageName(),
//    startActivity(Object intent);
//  - the vibrator (android.os.Vibrator): vibrate(long), hasVibrator(), cancel();
//  - com.quillmoor.utilities.DeviceInfo: static getNativeResolution(Object activity) -> int[w, h];
//  - com.palimtor.device.PLMonetization: static getAdvertisingId(Object activity) -> String,
//    logMessage / logWarning / logError(String);
//  - android.widget.Toast: LENGTH_SHORT, LENGTH_LONG, static makeText(Object, String, int), and a
//    toast's show() / cancel();
//  - android.content.Intent: new Intent(String action), getAction(), addFlags(int), setFlags(int);
//    android.net.wifi.WifiManager.ACTION_PICK_WIFI_NETWORK and
//    android.provider.Settings.ACTION_WIFI_SETTINGS.
// What reaches the outside (a pulse, a toast, the Wi-Fi picker) goes to the hooks, which the
// services layer may set at any time; unset hooks only log.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace dd {

class Application;
class Device;
class PlatformBridge;

struct DesktopPlatformHooks {
  std::function<void(std::int64_t milliseconds)> vibrate;
  std::function<void(const std::string& text, bool isLong)> toast;
  std::function<void()> wifiPicker;
  // Any other activity the game starts, by its intent's action.
  std::function<void(const std::string& action)> startActivity;
  // The monetisation plug-in's log lines (default: the engine's log).
  std::function<void(LogLevel level, const std::string& message)> pluginLog;
  // Replaces the display's native resolution; may return fewer than two numbers or throw, as a
  // failing plug-in would.
  std::function<std::vector<std::int32_t>()> nativeResolution;
};

inline constexpr const char* kWifiPickAction = "android.net.wifi.PICK_WIFI_NETWORK";

// Defines the classes on `bridge`. `device` and `app` must outlive the bridge's use; the returned
// hooks may be changed at any time.
std::shared_ptr<DesktopPlatformHooks> InstallDesktopPlatform(PlatformBridge& bridge,
                                                             const Device& device,
                                                             const Application& app);

}  // namespace dd
