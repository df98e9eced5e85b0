/*
 * Matches and converts table entries, swapping sides for portrait: an entry of 3200x1440 matches a
 * display reporting 1440x3200.
 */
#include "game/device/ScreenData.h"

namespace dd::game {

bool ScreenData::MatchNativeRes(Vector2Int value, bool portrait) const {
  if (portrait) return Native.x == value.y && Native.y == value.x;
  return Native == value;
}

Vector2Int ScreenData::GetTargetRes(bool portrait) const {
  return portrait ? Vector2Int{Target.y, Target.x} : Target;
}

}  // namespace dd::game
