#include "game/feedback/Vibration.h"

#include "engine/core/Log.h"
#include "engine/device/PlatformBridge.h"
#include "game/core/GameData.h"
#include "game/monetisation/GameServices.h"

namespace dd::game {

bool Vibration::TriedFor(const PlatformBridge& bridge) {
  return resolvedFor == &bridge && resolvedBinding == GameServices::Binding();
}

bool Vibration::Resolve(PlatformBridge& bridge) {
  if (TriedFor(bridge) && vibrator) return true;
  resolvedFor = &bridge;
  resolvedBinding = GameServices::Binding();
  activity.reset();
  vibrator.reset();
  const PlatformClass playerClass(bridge, PlatformBridge::kPlayerClass);
  activity = playerClass.GetStatic("currentActivity").AsObject();
  vibrator = activity->Call("getSystemService", {"vibrator"}).AsObject();
  return true;
}

void Vibration::Prepare() {
  if (GameData::Vibration() == 0) return;
  PlatformBridge* bridge = GameServices::Get().bridge;
  if (!bridge || TriedFor(*bridge)) return;
  try {
    Resolve(*bridge);
  } catch (const PlatformError&) {
    vibrator.reset();  // tried once for this bridge; the next pulse tries again and warns
  }
}

void Vibration::Vibrate(long milliseconds) {
  if (GameData::Vibration() == 0) return;
  PlatformBridge* bridge = GameServices::Get().bridge;
  if (!bridge) return;
  // A platform without a vibrator must not stop the game at a gate: the pulse is dropped.
  try {
    Resolve(*bridge);
    vibrator->Call("vibrate", {PlatformValue::Long(milliseconds)});
  } catch (const PlatformError& e) {
    LogWarn("Vibration: the platform refused a {} ms pulse: {}", milliseconds, e.what());
    resolvedFor = nullptr;
  }
}

}  // namespace dd::game
