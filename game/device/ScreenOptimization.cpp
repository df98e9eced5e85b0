/*
 * Picks a lower screen resolution and remembers why. Optimize records the current size, asks the
 * platform bridge for the native one, looks that up among the known displays, and ends in
 * ApplyTargetRes or ApplyResByFactor. Both set the Device's resolution and leave the outcome in
 * Message. ReportAnalytics reads Message and targetWasHigh, so it is only meaningful after
 * Optimize has run.
 */
#include "game/device/ScreenOptimization.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"
#include "engine/scene/World.h"
#include "game/monetisation/AnalyticsManager.h"

namespace dd::game {

void ScreenOptimization::Fields(FieldVisitor& f) {
  f("Orientation", Orientation);
  f("ScreensData", ScreensData);
  f("DeviceTable", DeviceTable);
  f("CurrentResolution", CurrentResolution);
  f("Message", Message);
  f("targetWasHigh", targetWasHigh);
}

Device* ScreenOptimization::device() const { return world().GetSystem<Device>(); }

void ScreenOptimization::Optimize() {
  Device* d = device();
  if (!d) {
    LogWarn("ScreenOptimization on '{}': the world has no Device; the resolution stays as it is",
            gameObject().Path());
    return;
  }
  // Recorded before anything can fail: the size test below, ApplyTargetRes and the log lines of
  // both outcomes read it.
  CurrentResolution = {d->screenWidth(), d->screenHeight()};
  Vector2Int native;
  if (!ReadNativeResolution(native)) {
    ApplyResByFactor(kNativeFailed);
    return;
  }
  LogInfo("Screen NativeResolution : {}x{}", native.x, native.y);
  const bool portrait = Orientation == ScreenOrientation::Portrait;
  const ScreenData* entry = FindScreenData(native, portrait);
  if (!entry) {
    ApplyResByFactor(kNoData);
    return;
  }
  // For an entry 3200x1440 with target 1600x720, a portrait screen at 1440x3200 gets 720x1600,
  // smaller both ways, and applies it. If that screen already runs at 720x1600, the fallback takes
  // it to 540x1200.
  const Vector2Int target = entry->GetTargetRes(portrait);
  // An equal size is not smaller: the display already renders at its target.
  if (target.x < CurrentResolution.x && target.y < CurrentResolution.y) {
    ApplyTargetRes(target);
  } else {
    // Makes ReportAnalytics add the device's model, memory and name, which the other outcomes
    // leave out.
    targetWasHigh = true;
    ApplyResByFactor(kTargetGreater);
  }
}

// Turns each PlatformError into a logged false, so Optimize can fall back to the fixed factor.
// `native` is written only on success.
bool ScreenOptimization::ReadNativeResolution(Vector2Int& native) const {
  try {
    PlatformBridge* bridge = world().GetSystem<PlatformBridge>();
    // Thrown rather than returned, so a missing bridge ends in the same handler as a failed call.
    if (!bridge) throw PlatformError("the world has no platform bridge");
    const PlatformClass info(*bridge, kDeviceInfoClass);
    // GetAndroidContext can throw while the argument is being built; that too is caught below.
    const PlatformValue result = info.CallStatic("getNativeResolution", {PlatformValue(GetAndroidContext())});
    const std::vector<std::int32_t>& values = result.AsIntArray();
    if (values.size() < 2) {
      LogWarn("ScreenOptimization: getNativeResolution answered {} number(s), not a width and a height",
              values.size());
      return false;
    }
    native = {values[0], values[1]};
    return true;
  } catch (const PlatformError& e) {
    LogWarn("ScreenOptimization: getNativeResolution failed: {}", e.what());
    return false;
  }
}

// Reads the player class's static currentActivity. Callers have to catch PlatformError, as
// ReadNativeResolution does.
PlatformObject ScreenOptimization::GetAndroidContext() const {
  PlatformBridge* bridge = world().GetSystem<PlatformBridge>();
  if (!bridge) throw PlatformError("the world has no platform bridge");
  return PlatformClass(*bridge, PlatformBridge::kPlayerClass).GetStatic("currentActivity").AsObject();
}

// The result points into one of the two lists, so it is valid only while that list stays
// unchanged. Null means the display is unknown.
const ScreenData* ScreenOptimization::FindScreenData(Vector2Int native, bool portrait) const {
  for (const ScreenData& s : ScreensData)
    if (s.MatchNativeRes(native, portrait)) return &s;
  if (const ResolutionTargets* table = DeviceTable.get())
    for (const ScreenData& s : table->ScreensData)
      if (s.MatchNativeRes(native, portrait)) return &s;
  return nullptr;
}

// Exact opposite of the size test in Optimize: one side equal or larger is enough.
bool ScreenOptimization::isTargetGreaterThanCurrent(Vector2Int target) const {
  return target.x >= CurrentResolution.x || target.y >= CurrentResolution.y;
}

void ScreenOptimization::ApplyTargetRes(Vector2Int value) {
  LogInfo("Screen Before : {}x{}", CurrentResolution.x, CurrentResolution.y);
  // One side comes from the target, the other follows the screen's aspect, in single precision
  // and truncated, as the platform computes it.
  const float curX = static_cast<float>(CurrentResolution.x);
  const float curY = static_cast<float>(CurrentResolution.y);
  int width = 0;
  int height = 0;
  if (Orientation == ScreenOrientation::Landscape) {
    height = value.y;
    width = static_cast<int>(static_cast<float>(value.y) / curY * curX);
  } else {
    // On a 1440x3120 screen a 720x1600 target gives a height of 720 / 1440 * 3120 = 1560; the
    // target's own 1600 is not used.
    width = value.x;
    height = static_cast<int>(static_cast<float>(value.x) / curX * curY);
  }
  if (Device* d = device()) d->SetResolution(width, height, true);
  CurrentResolution = {width, height};
  Message = kTargetApplied;
  LogInfo("Screen After : {}x{}", width, height);
  LogInfo("Screen {}", Message);
}

// Without a Device only the log and Message change. Fractions are cut off: 750x1334 becomes
// 562x1000.
void ScreenOptimization::ApplyResByFactor(const std::string& message) {
  Device* d = device();
  const int screenW = d ? d->screenWidth() : CurrentResolution.x;
  const int screenH = d ? d->screenHeight() : CurrentResolution.y;
  const int width = static_cast<int>(static_cast<float>(screenW) * kFallbackFactor);
  const int height = static_cast<int>(static_cast<float>(screenH) * kFallbackFactor);
  if (d) d->SetResolution(width, height, true);
  LogInfo("Screen Before : {}x{}", CurrentResolution.x, CurrentResolution.y);
  LogInfo("Screen After : {}x{}", width, height);
  LogInfo("Screen {}", message);
  Message = message;
}

// Each limit belongs to the lower step, and sizes between steps round up: 3700 MB reads as 4 and
// 5000 MB as 6. Anything above 6144 MB reads as 8.
int ScreenOptimization::RamIndex(int systemMemoryMB) {
  if (systemMemoryMB <= 1024) return 1;
  if (systemMemoryMB <= 2048) return 2;
  if (systemMemoryMB <= 3072) return 3;
  if (systemMemoryMB <= 4096) return 4;
  if (systemMemoryMB <= 6144) return 6;
  return 8;
}

int ScreenOptimization::RamIndex() const {
  const Device* d = device();
  // Without a Device, 0 MB falls into the lowest step and reads as 1.
  return RamIndex(d ? d->systemMemorySize() : 0);
}

void ScreenOptimization::ReportAnalytics() {
  const Device* d = device();
  // The longer report below dereferences the Device, so a missing one also takes the short form.
  if (!targetWasHigh || !d) {
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"DeviceInfo", "TargetResolution", Message});
    return;
  }
  const std::string modelAndMemory = fmt::format("{0}_{1}GB", d->deviceModel(), RamIndex());
  AnalyticsManager::ReportCustomEvent(
      AnalyticsType::Extras, {"DeviceInfo", "TargetResolution", Message, modelAndMemory, d->deviceName()});
}

}  // namespace dd::game
