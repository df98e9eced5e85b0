#pragma once
// The device the game runs on: its facts, its screen and rendering resolution, the quality level
// and the target frame rate. Built from a DeviceProfile (the desktop's, or an emulated phone's).
//
//   auto& device = world.AddSystem<Device>(profile);
//
// The front end reads the screen and rendering resolution (and `screenVersion` to notice a change)
// and reports window resizes; the game sets resolution, quality and frame rate.
#include <cstdint>
#include <string>

#include "engine/device/DeviceProfile.h"
#include "engine/scene/World.h"

namespace dd {

class Device final : public WorldSystem {
 public:
  static constexpr int kQualityLevels = 3;  // 0 Low, 1 Medium, 2 High

  explicit Device(DeviceProfile profile = {});

  [[nodiscard]] const DeviceProfile& profile() const { return profile_; }

  // ---- facts ----
  [[nodiscard]] int systemMemorySize() const { return profile_.systemMemoryMB; }
  [[nodiscard]] int processorFrequency() const { return profile_.processorFrequencyMHz; }
  [[nodiscard]] int processorCount() const { return profile_.processorCount; }
  [[nodiscard]] float batteryLevel() const { return profile_.batteryLevel; }
  [[nodiscard]] BatteryStatus batteryStatus() const { return profile_.batteryStatus; }
  [[nodiscard]] const std::string& deviceModel() const { return profile_.deviceModel; }
  [[nodiscard]] const std::string& deviceName() const { return profile_.deviceName; }
  [[nodiscard]] const std::string& systemLanguage() const { return profile_.systemLanguage; }
  // For simulations: the battery drains, the charger is plugged in.
  void SetBattery(float level, BatteryStatus status);

  // ---- screen ----
  [[nodiscard]] int screenWidth() const { return screenWidth_; }
  [[nodiscard]] int screenHeight() const { return screenHeight_; }
  [[nodiscard]] bool fullScreen() const { return fullScreen_; }
  [[nodiscard]] float dpi() const { return profile_.dpi; }
  [[nodiscard]] int nativeWidth() const { return profile_.nativeWidth; }
  [[nodiscard]] int nativeHeight() const { return profile_.nativeHeight; }
  // Sets the screen resolution; the rendering resolution follows it. Sizes below 1 pixel warn and
  // change nothing.
  void SetResolution(int width, int height, bool fullScreen = true);
  // The main display's rendering resolution, at most the screen's.
  [[nodiscard]] int renderingWidth() const { return renderingWidth_; }
  [[nodiscard]] int renderingHeight() const { return renderingHeight_; }
  void SetRenderingResolution(int width, int height);
  // The desktop window was resized by the user: the screen is the window.
  void OnWindowResized(int width, int height);
  // Grows on every change of screen or rendering resolution.
  [[nodiscard]] std::uint32_t screenVersion() const { return screenVersion_; }
  [[nodiscard]] int resolutionChanges() const { return resolutionChanges_; }

  // ---- quality and frame rate ----
  [[nodiscard]] int qualityLevel() const { return qualityLevel_; }
  [[nodiscard]] static const char* QualityName(int level);
  // Out-of-range levels warn and clamp. `applyExpensiveChanges` is recorded for the renderer.
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  [[nodiscard]] bool expensiveChangesApplied() const { return expensiveChanges_; }
  // Frames per second the application aims at; -1 is the platform's default.
  [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps);

 private:
  DeviceProfile profile_;
  int screenWidth_, screenHeight_;
  int renderingWidth_, renderingHeight_;
  bool fullScreen_ = true;
  std::uint32_t screenVersion_ = 0;
  int resolutionChanges_ = 0;
  int qualityLevel_ = kQualityLevels - 1;
  bool expensiveChanges_ = true;
  int targetFrameRate_ = -1;
};

}  // namespace dd
