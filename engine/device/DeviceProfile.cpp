/*
 * Turns a --device value into a DeviceProfile. The value is tried as a built-in name, then as a
 * size with memory, then as the path of a JSON file whose facts are laid over a base profile. Both
 * parsing functions write `out` only on success, and on failure they return false with the reason
 * in `error`.
 */
#include "engine/device/DeviceProfile.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace dd {

namespace {

// The display's native size is set equal to the screen. Facts without a parameter, such as
// language, reachability and the vibrator, keep the defaults of DeviceProfile.
DeviceProfile Phone(std::string name, std::string model, int memory, int mhz, int cores, int w,
                    int h, float dpi, float battery, BatteryStatus status) {
  DeviceProfile p;
  p.name = std::move(name);
  p.deviceModel = std::move(model);
  p.deviceName = "Test Phone";
  p.systemMemoryMB = memory;
  p.processorFrequencyMHz = mhz;
  p.processorCount = cores;
  p.screenWidth = p.nativeWidth = w;
  p.screenHeight = p.nativeHeight = h;
  p.dpi = dpi;
  p.batteryLevel = battery;
  p.batteryStatus = status;
  return p;
}

// Built on the first call and never changed afterwards, so the pointers FindBuiltInProfile hands
// out stay valid. The phone names here are also written out in ParseDeviceProfile, which
// dereferences the lookup without a check: rename them in both places.
const std::vector<DeviceProfile>& BuiltIns() {
  static const std::vector<DeviceProfile> profiles = [] {
    std::vector<DeviceProfile> v;
    v.emplace_back();  // desktop
    v.push_back(Phone("low-1gb", "Budget Phone A1", 1024, 1300, 4, 480, 854, 240, 0.6f,
                      BatteryStatus::Discharging));
    v.push_back(Phone("low-2gb", "Budget Phone A2", 2048, 1800, 4, 720, 1520, 270, 0.5f,
                      BatteryStatus::Discharging));
    v.push_back(Phone("mid-4gb", "Midrange Phone M4", 4096, 2000, 8, 1080, 2340, 400, 0.8f,
                      BatteryStatus::Discharging));
    v.push_back(Phone("high-8gb", "Flagship Phone F8", 8192, 2840, 8, 1440, 3200, 515, 0.9f,
                      BatteryStatus::Charging));
    DeviceProfile tablet = Phone("tablet", "Tablet T10", 6144, 2200, 8, 1600, 2560, 276, 0.7f,
                                 BatteryStatus::NotCharging);
    tablet.deviceName = "Test Tablet";
    tablet.hasVibrator = false;
    v.push_back(tablet);
    return v;
  }();
  return profiles;
}

// The whole text must be one number above 0. "4096MB" fails because parsing stops before the end,
// and empty text or a number too large for int fails through r.ec.
bool ParseInt(std::string_view s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out > 0;
}

// "1080x2400@4096"; false when `spec` is not of that shape (it may still be a name or a path).
bool ParseSize(std::string_view spec, int& w, int& h, int& memory) {
  const auto x = spec.find('x');
  const auto at = spec.find('@');
  if (x == std::string_view::npos || at == std::string_view::npos || at < x) return false;
  // For "1080x2400@4096", x is 4 and at is 9, so the height is the 4 characters from index 5. The
  // outputs may be partly written when this returns false, so they count only after true.
  return ParseInt(spec.substr(0, x), w) && ParseInt(spec.substr(x + 1, at - x - 1), h) &&
         ParseInt(spec.substr(at + 1), memory);
}

}  // namespace

const std::vector<std::string>& BuiltInProfileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const DeviceProfile& p : BuiltIns()) v.push_back(p.name);
    return v;
  }();
  return names;
}

const DeviceProfile* FindBuiltInProfile(std::string_view name) {
  for (const DeviceProfile& p : BuiltIns())
    if (p.name == name) return &p;
  return nullptr;
}

bool ParseDeviceProfile(std::string_view spec, DeviceProfile& out, std::string& error) {
  // Names come first, so a file called exactly like a built-in profile is reached only through a
  // longer path such as "./tablet".
  if (const DeviceProfile* p = FindBuiltInProfile(spec)) {
    out = *p;
    return true;
  }
  int w = 0, h = 0, memory = 0;
  if (ParseSize(spec, w, h, memory)) {
    // Memory alone picks the base, by upper bound: 2048 gives low-2gb, 3000 gives mid-4gb, and
    // everything above 4096 gives high-8gb. Processor, dpi and battery then come from that phone,
    // while the size and the exact memory come from the spec.
    const char* base = memory <= 1024   ? "low-1gb"
                       : memory <= 2048 ? "low-2gb"
                       : memory <= 4096 ? "mid-4gb"
                                        : "high-8gb";
    out = *FindBuiltInProfile(base);
    out.name = std::string(spec);
    out.systemMemoryMB = memory;
    out.screenWidth = out.nativeWidth = w;
    out.screenHeight = out.nativeHeight = h;
    return true;
  }
  const std::string path(spec);
  std::ifstream in(path);
  if (!in) {
    std::string names;
    for (const std::string& n : BuiltInProfileNames()) names += (names.empty() ? "" : ", ") + n;
    error = fmt::format(
        "device '{}' is neither a profile ({}), nor WIDTHxHEIGHT@MEMORY_MB, nor a "
        "readable JSON file",
        spec, names);
    return false;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which is tested next, instead of throwing.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  return ReadDeviceProfile(j, path, out, error);
}

bool ReadDeviceProfile(const nlohmann::json& facts, std::string_view source, DeviceProfile& out,
                       std::string& error) {
  using Json = nlohmann::json;
  if (!facts.is_object()) {
    error = fmt::format("{}: a device profile is an object of facts", source);
    return false;
  }
  DeviceProfile p;
  // The base is applied before the other facts are read, so the position of "base" in the file
  // does not matter. Without it the facts go over the desktop defaults.
  if (auto b = facts.find("base"); b != facts.end()) {
    const DeviceProfile* base =
        b->is_string() ? FindBuiltInProfile(b->get<std::string>()) : nullptr;
    if (!base) {
      error = fmt::format("{}: 'base' must name a built-in profile", source);
      return false;
    }
    p = *base;
  }
  // Replaces the name copied from the base, so a profile without its own "name" is known by its
  // source.
  p.name = std::string(source);
  bool ok = true;
  // Only the first bad fact is reported. The loop still runs to the end, so warnings about unknown
  // facts appear even after a failure.
  auto fail = [&](std::string_view key, std::string_view what) {
    if (ok) error = fmt::format("{}: '{}' {}", source, key, what);
    ok = false;
  };
  auto text = [&](const Json& v, std::string_view key, std::string& to) {
    if (v.is_string())
      to = v.get<std::string>();
    else
      fail(key, "must be text");
  };
  auto count = [&](const Json& v, std::string_view key, int& to) {
    // The upper bound keeps the value within int: 2147483647 passes and 2147483648 does not. A
    // number written as 8.0 is refused too, because JSON reads it as floating point.
    if (v.is_number_integer() && v.get<long long>() > 0 && v.get<long long>() < (1ll << 31))
      to = v.get<int>();
    else
      fail(key, "must be a whole number above 0");
  };
  for (const auto& [key, v] : facts.items()) {
    if (key == "base") continue;
    if (key == "name")
      text(v, key, p.name);
    else if (key == "deviceModel")
      text(v, key, p.deviceModel);
    else if (key == "deviceName")
      text(v, key, p.deviceName);
    else if (key == "systemLanguage")
      text(v, key, p.systemLanguage);
    else if (key == "advertisingId")
      text(v, key, p.advertisingId);
    else if (key == "systemMemoryMB")
      count(v, key, p.systemMemoryMB);
    else if (key == "processorFrequencyMHz")
      count(v, key, p.processorFrequencyMHz);
    else if (key == "processorCount")
      count(v, key, p.processorCount);
    else if (key == "screenWidth")
      count(v, key, p.screenWidth);
    else if (key == "screenHeight")
      count(v, key, p.screenHeight);
    else if (key == "nativeWidth")
      count(v, key, p.nativeWidth);
    else if (key == "nativeHeight")
      count(v, key, p.nativeHeight);
    else if (key == "dpi") {
      if (v.is_number() && v.get<double>() > 0)
        p.dpi = v.get<float>();
      else
        fail(key, "must be a number above 0");
    } else if (key == "batteryLevel") {
      // -1 (or any value below 0) means the device reports no level.
      if (v.is_number() && v.get<double>() <= 1)
        p.batteryLevel = v.get<float>() < 0 ? -1.0f : v.get<float>();
      else
        fail(key, "must be a number up to 1, or -1 for none");
    } else if (key == "batteryStatus") {
      // The string test must come first: get<std::string>() throws on a value of another type, and
      // here a wrong type should only be reported through fail.
      if (!v.is_string() || !EnumFromName(v.get<std::string>(), p.batteryStatus))
        fail(key, "must be Unknown, Charging, Discharging, NotCharging or Full");
    } else if (key == "reachability") {
      if (!v.is_string() || !EnumFromName(v.get<std::string>(), p.reachability))
        fail(
            key,
            "must be NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork");
    } else if (key == "hasVibrator") {
      if (v.is_boolean())
        p.hasVibrator = v.get<bool>();
      else
        fail(key, "must be true or false");
    } else {
      // An unknown key is not an error, so a misspelt fact leaves the base's value in place with
      // just this warning.
      LogWarn("{}: unknown device fact '{}' ignored", source, key);
    }
  }
  // A profile that names only its screen has that screen as its display.
  if (!facts.contains("nativeWidth") && facts.contains("screenWidth"))
    p.nativeWidth = p.screenWidth;
  // Each axis is decided alone. Over base low-2gb, a file giving only screenWidth 1080 gets
  // nativeWidth 1080 but keeps nativeHeight 1520.
  if (!facts.contains("nativeHeight") && facts.contains("screenHeight"))
    p.nativeHeight = p.screenHeight;
  // Everything was collected in p, so a bad fact leaves the caller's profile untouched.
  if (!ok) return false;
  out = std::move(p);
  return true;
}

}  // namespace dd
