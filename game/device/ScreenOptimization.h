#pragma once
// Lowers the rendering resolution of high-density screens on its first frame: the display's
// native resolution, read through the device-information plug-in, is looked up in a table of
// known displays; a listed display renders at its target (the screen's aspect kept) when that is
// smaller both ways. Every other case renders at three quarters of the screen. The outcome is
// kept in `Message` for analytics. Belongs in the loading scene: it lowers whatever resolution it
// finds, so running it again would lower it again.
#include <string>
#include <vector>

#include "engine/device/PlatformObject.h"
#include "engine/scene/Component.h"
#include "game/device/ResolutionTargets.h"
#include "game/device/ScreenData.h"
#include "game/device/ScreenOrientation.h"
#include "game/device/Vector2Int.h"

namespace dd {
class Device;
}

namespace dd::game {

class ScreenOptimization : public Component {
  DD_COMPONENT(ScreenOptimization)
 public:
  using ScreenOrientation = game::ScreenOrientation;
  using ScreenData = game::ScreenData;

  static constexpr const char* kDeviceInfoClass = "com.quillmoor.utilities.DeviceInfo";
  static constexpr float kFallbackFactor = 0.75f;
  static constexpr const char* kTargetApplied = "Target resolution applied";
  static constexpr const char* kTargetGreater = "Target resolution was greater";
  static constexpr const char* kNoData = "Resolution data not available";
  static constexpr const char* kNativeFailed = "Failed to get native resolution";

  ScreenOrientation Orientation = ScreenOrientation::Portrait;
  // Known displays authored on the component; searched before the shared table.
  std::vector<ScreenData> ScreensData;
  // The shared table of known displays (content/device/resolution_targets).
  Asset<ResolutionTargets> DeviceTable;
  Vector2Int CurrentResolution;
  std::string Message;
  bool targetWasHigh = false;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override { Optimize(); }

  void Optimize();
  [[nodiscard]] bool isTargetGreaterThanCurrent(Vector2Int target) const;
  void ApplyTargetRes(Vector2Int value);
  void ApplyResByFactor(const std::string& message);
  // Reports the outcome as the "DeviceInfo" event; nothing in the game calls it, an authored
  // event may once the resolution is chosen.
  void ReportAnalytics();
  // System memory as the label analytics carries, in GB: 1, 2, 3, 4, 6 or 8.
  [[nodiscard]] int RamIndex() const;
  [[nodiscard]] static int RamIndex(int systemMemoryMB);
  // The running activity; throws PlatformError when the platform has none.
  [[nodiscard]] PlatformObject GetAndroidContext() const;

  // The first known display matching `native`: the authored entries, then the shared table's.
  [[nodiscard]] const ScreenData* FindScreenData(Vector2Int native, bool portrait) const;

 private:
  [[nodiscard]] Device* device() const;
  // False (logged) when the plug-in is missing, fails or answers fewer than two numbers.
  bool ReadNativeResolution(Vector2Int& native) const;
};

}  // namespace dd::game
