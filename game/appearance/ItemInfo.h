#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Reflect.h"
#include "game/appearance/ItemType.h"
#include "game/appearance/WearableCategory.h"

namespace dd::game {

// One catalogue item of a character: its category, cut, 1-based index (0 = nothing) and colour.
struct ItemInfo {
  WearableCategory ItemCategory = WearableCategory::Hair;
  dd::game::ItemType ItemType = dd::game::ItemType::Hoodie;
  int ItemIndex = 0;
  Color ColorToApply = Color::White();

  void Fields(FieldVisitor& f) {
    f("ItemCategory", ItemCategory);
    f("ItemType", ItemType);
    f("ItemIndex", ItemIndex);
    f("ColorToApply", ColorToApply);
  }
};

}  // namespace dd::game
