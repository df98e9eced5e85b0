#pragma once
// Short haptic pulses (a gate passed, an item picked up), following the haptics switch. The
// pulse goes to the platform's vibrator service, reached through the current activity.
#include <optional>

#include "engine/device/PlatformObject.h"

namespace dd {
class PlatformBridge;
}

namespace dd::game {

class Vibration {
 public:
  Vibration() = delete;
  static constexpr long kPulse = 20;  // milliseconds, for a gate or a pickup

  static void Vibrate(long milliseconds);
  // Finds the vibrator ahead of the first pulse (at a level's set-up), so that pulse costs no
  // look-up in play. Quiet on a platform without one: the pulse itself says so.
  static void Prepare();

 private:
  // Looked up once per bridge: the activity, then its "vibrator" service.
  static bool Resolve(PlatformBridge& bridge);

  [[nodiscard]] static bool TriedFor(const PlatformBridge& bridge);

  static inline PlatformBridge* resolvedFor = nullptr;
  static inline unsigned long resolvedBinding = 0;
  static inline std::optional<PlatformObject> activity;
  static inline std::optional<PlatformObject> vibrator;
};

}  // namespace dd::game
