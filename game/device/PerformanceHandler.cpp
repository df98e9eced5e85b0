#include "game/device/PerformanceHandler.h"

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"

namespace dd::game {

void PerformanceHandler::Fields(FieldVisitor& f) {
  f("CurrentProfile", CurrentProfile);
  f("BatteryWasLow", BatteryWasLow);
  f("DefaultResolution", DefaultResolution);
  f("ResAlreadyOptimzied", ResAlreadyOptimzied);
  f("hasInitialized", hasInitialized);
}

void PerformanceHandler::OnCreate() {
  if (hasInitialized) {
    // A reloaded scene brought its own copy; the first one already decided the profile.
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  hasInitialized = true;
  Instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void PerformanceHandler::OnEnable() {
  if (duplicate_) return;
  if (Application* app = world().GetSystem<Application>())
    lowMemoryListener_ = app->AddLowMemoryListener([this] { Application_lowMemory(); });
}

void PerformanceHandler::OnDisable() {
  if (lowMemoryListener_ == 0) return;
  if (Application* app = world().GetSystem<Application>()) app->RemoveLowMemoryListener(lowMemoryListener_);
  lowMemoryListener_ = 0;
}

void PerformanceHandler::OnQuit() { hasInitialized = false; }

void PerformanceHandler::OnDestroy() {
  if (Instance != this) return;
  // The living handler only goes with its world; the next world tiers its device afresh.
  Instance = nullptr;
  hasInitialized = false;
}

std::array<PerformanceData, PerformanceHandler::kTierCount> PerformanceHandler::BuildTiers() {
  return {{
      {0, 15, false, {30, 30}, {0.6f, 0.7f}},
      {0, 15, false, {30, 30}, {0.6f, 0.75f}},
      {1, 20, false, {30, 60}, {0.7f, 0.8f}},
      {1, 30, true, {30, 60}, {0.8f, 0.9f}},
      {2, 50, true, {60, 60}, {1, 1}},
      {2, 50, true, {60, 60}, {1, 1}},
  }};
}

int PerformanceHandler::RamIndex(int systemMemoryMB) {
  if (systemMemoryMB <= 1024) return 0;
  if (systemMemoryMB <= 2048) return 1;
  if (systemMemoryMB <= 3072) return 2;
  if (systemMemoryMB <= 4096) return 3;
  if (systemMemoryMB <= 6144) return 4;
  return 5;
}

int PerformanceHandler::RamIndex() const {
  const Device* d = device();
  return d ? RamIndex(d->systemMemorySize()) : kTierCount - 1;
}

Device* PerformanceHandler::device() const { return world().GetSystem<Device>(); }

void PerformanceHandler::OnFirstFrame() {
  if (duplicate_) return;
  Device* d = device();
  if (!d) {
    LogWarn("PerformanceHandler on '{}': the world has no Device; the quality stays as it is",
            gameObject().Path());
    return;
  }
  tiers_ = BuildTiers();
  DefaultResolution = {static_cast<float>(d->screenWidth()), static_cast<float>(d->screenHeight())};
  CurrentProfile = tiers_[static_cast<std::size_t>(RamIndex())];
  SetQuality();

  // A level of 0 or below means the platform reports none: not low.
  const float battery = d->batteryLevel();
  if (battery > 0.0f && battery <= kLowBatteryLevel && d->batteryStatus() != BatteryStatus::Charging) {
    BatteryWasLow = true;
    Optimize_OnLowMemory();
  } else {
    BatteryWasLow = false;
  }

  const float ghz = static_cast<float>(d->processorFrequency()) / 1000.0f;
  if (ghz < kWeakProcessorGHz && d->processorCount() <= kWeakProcessorCores && RamIndex() >= 2) {
    d->SetTargetFrameRate(kWeakProcessorFrameRate);
    CurrentProfile = tiers_[1];
    SetQuality();
  }
  LogInfo("PerformanceHandler: {} MB, {} cores at {} MHz: tier {}, quality {} ({}), {} fps",
          d->systemMemorySize(), d->processorCount(), d->processorFrequency(), RamIndex(),
          d->qualityLevel(), Device::QualityName(d->qualityLevel()), d->targetFrameRate());
}

void PerformanceHandler::SetQuality() {
  if (Device* d = device()) d->SetQualityLevel(CurrentProfile.QualityIndex, true);
  SetTargetFrameRate(static_cast<int>(CurrentProfile.MinMaxFramesRate.y));
}

void PerformanceHandler::SetTargetFrameRate(int targetFPS) {
  Device* d = device();
  if (d && d->targetFrameRate() != targetFPS) d->SetTargetFrameRate(targetFPS);
}

void PerformanceHandler::Optimize_OnLowMemory() {
  world().time().fixedDeltaTime = kRelievedFixedStep;
  // Nothing to collect: memory goes back as its last user lets go. Cached content that no one
  // uses any more cannot be dropped yet, so the physics rate is the relief given here.
  LogInfo("PerformanceHandler: low memory or battery; physics at {} steps a second",
          static_cast<int>(1.0f / kRelievedFixedStep + 0.5f));
}

void PerformanceHandler::SetResolution(float factor) {
  if (factor == 1.0f) return;
  Device* d = device();
  if (!d) return;
  if (!(factor > 0.0f)) {
    LogWarn("PerformanceHandler on '{}': resolution factor {} is not above 0; resolution unchanged",
            gameObject().Path(), factor);
    return;
  }
  const int width = static_cast<int>(DefaultResolution.x * factor);
  const int height = static_cast<int>(DefaultResolution.y * factor);
  d->SetResolution(width, height, true);
  d->SetRenderingResolution(width, height);
  // The front end clears its whole target every frame, so the resized target starts black.
}

}  // namespace dd::game
