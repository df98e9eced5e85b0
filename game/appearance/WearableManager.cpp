/*
 * Forwards each outfit call to the WearableManagerImproved it refers to and keeps no outfit state
 * itself. ImprovedManager must be set before any of these calls.
 */
#include "game/appearance/WearableManager.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/WearableManagerImproved.h"

namespace dd::game {

void WearableManager::Fields(FieldVisitor& f) { f("ImprovedManager", ImprovedManager); }

void WearableManager::UpdateItems(const ItemInfo& info, Pickable* item, bool animate) {
  ImprovedManager->UpdateItems(info, item, animate);
}

void WearableManager::UpdateHairColor(const Color& color) { ImprovedManager->UpdateHairColor(color); }

void WearableManager::UpdateClothesColor(const Color& color) { ImprovedManager->UpdateClothesColor(color); }

void WearableManager::HightLightItem(const ItemInfo& info, bool isMatching, bool isBody) {
  ImprovedManager->HighLightItem(info, isMatching, isBody);
}

// The slot number becomes the IsSlot_2 flag, so 1 passes false and 2 passes true; the null record
// makes the outfit choose between its own Slot_1 and Slot_2.
void WearableManager::SaveWornItems(int savingSlot) { ImprovedManager->SaveData(savingSlot != 1, nullptr); }

void WearableManager::GetSavedItems(PlayerType /*CharacterType*/, int savingSlot) {
  ImprovedManager->GetData(savingSlot != 1, nullptr);
}

}  // namespace dd::game
