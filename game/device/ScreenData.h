#pragma once
#include "game/device/Vector2Int.h"

namespace dd::game {

// One known device: its display's native resolution and the resolution to render at. Entries are
// written in landscape order (the longer side first), so a portrait game swaps both.
struct ScreenData {
  Vector2Int Native;
  Vector2Int Target;

  void Fields(FieldVisitor& f) {
    f("Native", Native);
    f("Target", Target);
  }

  // Whether `value` (width, height as the display reports it) is this entry's display.
  [[nodiscard]] bool MatchNativeRes(Vector2Int value, bool portrait) const;
  // The target as (width, height) of the game's screen.
  [[nodiscard]] Vector2Int GetTargetRes(bool portrait) const;
};

}  // namespace dd::game
