#pragma once
// The facts of one phone (or the desktop), so tests and simulations can play on any device.
//
//   --device low-2gb               a built-in profile by name (BuiltInProfileNames())
//   --device 1080x2400@4096        width x height @ system memory in MB, the rest from the
//                                  nearest built-in phone
//   --device path/to/phone.json    every fact by field name; "base" names the profile it starts
//                                  from (desktop when absent)
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(BatteryStatus, Unknown, Charging, Discharging, NotCharging, Full)
DD_ENUM(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork,
        ReachableViaLocalAreaNetwork)

struct DeviceProfile {
  std::string name = "desktop";
  std::string deviceModel = "Desktop PC";
  std::string deviceName = "Desktop";
  std::string systemLanguage = "English";
  int systemMemoryMB = 16384;
  int processorFrequencyMHz = 3200;
  int processorCount = 8;
  float batteryLevel = -1.0f;  // 0..1; -1 when the platform reports none
  BatteryStatus batteryStatus = BatteryStatus::Unknown;
  int screenWidth = 540;  // the screen (or window) at start, pixels
  int screenHeight = 960;
  float dpi = 96.0f;
  int nativeWidth =
      540;  // the display's own resolution, as the device-information plug-in reads it
  int nativeHeight = 960;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string advertisingId = "00000000-0000-0000-0000-000000000000";
  bool hasVibrator = true;
};

[[nodiscard]] const std::vector<std::string>& BuiltInProfileNames();
// Null for an unknown name.
[[nodiscard]] const DeviceProfile* FindBuiltInProfile(std::string_view name);

// Reads a --device value. False, with `error` saying what was wrong, for an unknown name, a
// malformed size, or a file that cannot be read or holds a bad fact.
bool ParseDeviceProfile(std::string_view spec, DeviceProfile& out, std::string& error);
// Facts from JSON over `base`; `source` names the file in errors and warnings.
bool ReadDeviceProfile(const nlohmann::json& facts, std::string_view source, DeviceProfile& out,
                       std::string& error);

}  // namespace dd
