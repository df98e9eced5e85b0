#include "game/appearance/WearableManagerImproved.h"

namespace dd::game {

void WearableManagerImproved::UpdateItems(const ItemInfo& info, Pickable* item, bool animate) {
  (void)info;
  (void)item;
  (void)animate;
}

}  // namespace dd::game
