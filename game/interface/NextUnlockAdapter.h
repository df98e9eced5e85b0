#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"
#include "game/interface/fillBarType.h"

namespace dd::game {

// One level's step of the next-unlock bar: the item and its fill before and after the level.
struct NextUnlockAdapter {
  fillBarType Bar_Type = fillBarType::Dress_1;
  Vec2 MinMax{0, 0};  // x: fill before the level, y: after it (0 to 1)
  // A slot of the table left empty on purpose: the bar is not shown for that level.
  bool IsEmpty = false;

  void Fields(FieldVisitor& f) {
    f("Bar_Type", Bar_Type);
    f("MinMax", MinMax);
    f("IsEmpty", IsEmpty);
  }
};

}  // namespace dd::game
