/*
 * Holds the screen, quality and battery state that changes while the game runs, starting from a
 * moved-in profile. Sizes below 1 pixel leave everything as it was, and each accepted size change
 * raises screenVersion_, so a reader that remembers the last value notices it.
 */
#include "engine/device/Device.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace dd {

// Initialisation follows declaration order: profile_ must stay declared ahead of the screen size
// read from it, and the screen size ahead of the rendering size.
Device::Device(DeviceProfile profile)
    : profile_(std::move(profile)),
      screenWidth_(std::max(profile_.screenWidth, 1)),
      screenHeight_(std::max(profile_.screenHeight, 1)),
      renderingWidth_(screenWidth_),
      renderingHeight_(screenHeight_) {}

void Device::SetBattery(float level, BatteryStatus status) {
  profile_.batteryLevel = level < 0 ? -1.0f : std::min(level, 1.0f);
  profile_.batteryStatus = status;
}

void Device::SetResolution(int width, int height, bool fullScreen) {
  if (width < 1 || height < 1) {
    LogWarn("Device: screen resolution {}x{} is not a size; keeping {}x{}", width, height,
            screenWidth_, screenHeight_);
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
  fullScreen_ = fullScreen;
  renderingWidth_ = width;
  renderingHeight_ = height;
  ++screenVersion_;
  ++resolutionChanges_;
}

void Device::SetRenderingResolution(int width, int height) {
  if (width < 1 || height < 1) {
    LogWarn("Device: rendering resolution {}x{} is not a size; keeping {}x{}", width, height,
            renderingWidth_, renderingHeight_);
    return;
  }
  // Each axis is capped alone: on a 540x960 screen, 1080x960 becomes 540x960, which changes the
  // aspect ratio.
  renderingWidth_ = std::min(width, screenWidth_);
  renderingHeight_ = std::min(height, screenHeight_);
  ++screenVersion_;
}

void Device::OnWindowResized(int width, int height) {
  if (width < 1 || height < 1) return;  // minimised
  // The rendering size is reset here as well, but resolutionChanges_ stays put: it counts only
  // accepted SetResolution calls.
  screenWidth_ = renderingWidth_ = width;
  screenHeight_ = renderingHeight_ = height;
  ++screenVersion_;
}

const char* Device::QualityName(int level) {
  static const char* const names[kQualityLevels] = {"Low", "Medium", "High"};
  return names[std::clamp(level, 0, kQualityLevels - 1)];
}

void Device::SetQualityLevel(int level, bool applyExpensiveChanges) {
  const int clamped = std::clamp(level, 0, kQualityLevels - 1);
  if (clamped != level)
    LogWarn("Device: quality level {} does not exist; using {}", level, clamped);
  qualityLevel_ = clamped;
  expensiveChanges_ = applyExpensiveChanges;
}

void Device::SetTargetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? -1 : fps; }

}  // namespace dd
