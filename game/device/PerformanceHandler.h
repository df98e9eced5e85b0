#pragma once
// Sorts the device into one of six tiers by its system memory on its first frame and applies the
// tier's quality level and target frame rate; weak processors with enough memory drop to the
// low profile. A low battery at start and the platform's low-memory warnings slow the physics to
// 40 steps a second. One handler lives for the whole run; copies from reloaded scenes remove
// themselves.
#include <array>

#include "engine/scene/Component.h"
#include "game/device/PerformanceData.h"

namespace dd {
class Device;
}

namespace dd::game {

class PerformanceHandler : public Component {
  DD_COMPONENT(PerformanceHandler)
 public:
  static constexpr int kTierCount = 6;
  // The physics step while memory or battery is low.
  static constexpr float kRelievedFixedStep = 0.025f;
  static constexpr float kLowBatteryLevel = 0.15f;
  // Processors slower than this (GHz) with at most kWeakProcessorCores cores are weak.
  static constexpr float kWeakProcessorGHz = 2.25f;
  static constexpr int kWeakProcessorCores = 4;
  static constexpr int kWeakProcessorFrameRate = 30;

  static inline PerformanceData CurrentProfile{};
  static inline bool BatteryWasLow = false;
  Vec2 DefaultResolution{0.0f, 0.0f};
  bool ResAlreadyOptimzied = false;
  static inline bool hasInitialized = false;

  // The living handler, for the inspector; null before the first one is created.
  static inline PerformanceHandler* Instance = nullptr;

  // The statics are listed too, so the scenario runner reads the profile in force by path.
  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDisable() override;
  void OnQuit() override;
  void OnDestroy() override;

  // The tier table, indexed by memory tier.
  [[nodiscard]] static std::array<PerformanceData, kTierCount> BuildTiers();
  // Memory tier 0..5 of the device's system memory.
  [[nodiscard]] int RamIndex() const;
  [[nodiscard]] static int RamIndex(int systemMemoryMB);
  void SetQuality();
  void SetTargetFrameRate(int targetFPS);
  void Optimize_OnLowMemory();
  void Application_lowMemory() { Optimize_OnLowMemory(); }
  // Scales the start-up resolution by `factor` (1 leaves it alone).
  void SetResolution(float factor);

  [[nodiscard]] const std::array<PerformanceData, kTierCount>& tiers() const { return tiers_; }
  [[nodiscard]] bool isDuplicate() const { return duplicate_; }

 private:
  [[nodiscard]] Device* device() const;

  std::array<PerformanceData, kTierCount> tiers_{};
  bool duplicate_ = false;
  int lowMemoryListener_ = 0;
};

}  // namespace dd::game
