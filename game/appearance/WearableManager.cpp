#include "game/appearance/WearableManager.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/WearableManagerImproved.h"

namespace dd::game {

void WearableManager::Fields(FieldVisitor& f) { f("ImprovedManager", ImprovedManager); }

void WearableManager::UpdateItems(const ItemInfo& info, Pickable* item, bool animate) {
  ImprovedManager->UpdateItems(info, item, animate);
}

void WearableManager::GetSavedItems(PlayerType CharacterType, int savingSlot) {
  (void)CharacterType;
  (void)savingSlot;
}

}  // namespace dd::game
