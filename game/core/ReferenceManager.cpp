/*
 * Dresses the body that shows the reference look. SetupActivePlayer first loads saved outfits for
 * the flagged bodies, then Setup makes the body named by ActivePlayer the active one and puts the
 * level's items on it. The current level must have been spawned before, since Setup reads it
 * through GameManager.
 */
#include "game/core/ReferenceManager.h"
#include "engine/animation/EndingTweener_MP.h"
#include "engine/animation/EndingTweener_SP.h"
#include "engine/animation/ReferenceAdjustAnim.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/track/Pickable.h"

namespace dd::game {

void ReferenceManager::Fields(FieldVisitor& f) {
  f("ActivePlayer", ActivePlayer);
  f("Girl", Girl);
  f("Boy", Boy);
  f("Baby", Baby);
  f("ActiveBody", ActiveBody);
  f("ReferenceAdjustAnim", ReferenceAdjustAnim);
  f("EndingTweener_MP", EndingTweener_MP);
  f("EndingTweener_SP", EndingTweener_SP);
  f("LoadData_Girl", LoadData_Girl);
  f("LoadData_Boy", LoadData_Boy);
  f("LoadData_Baby", LoadData_Baby);
  f("GirlDataSlot", GirlDataSlot);
  f("BoyDataSlot", BoyDataSlot);
  f("BabyDataSlot", BabyDataSlot);
}

void ReferenceManager::SetupActivePlayer() {
  // These calls come before Setup, so the level's items are applied after the saved ones. A slot
  // number matters only when its flag is set.
  if (LoadData_Girl) Girl->wearableManager->GetSavedItems(PlayerType::Girl, GirlDataSlot);
  if (LoadData_Boy) Boy->wearableManager->GetSavedItems(PlayerType::Boy, BoyDataSlot);
  if (LoadData_Baby) Baby->wearableManager->GetSavedItems(PlayerType::Baby, BabyDataSlot);
  switch (ActivePlayer) {
    case PlayerType::Girl: Setup(*Girl); break;
    case PlayerType::Boy: Setup(*Boy); break;
    case PlayerType::Baby: Setup(*Baby); break;
  }
}

void ReferenceManager::Setup(BodyManager& activePlayer) {
  ActiveBody = &activePlayer;
  const Level& level = *GameManager::Instance->Levels->CurrentLevel;
  WearableManagerImproved& outfit = *activePlayer.wearableManager->ImprovedManager;
  for (std::size_t i = 0; i < level.ItemToWear.size(); ++i) {
    // The content validator reports a level with fewer pickups than reference items.
    Pickable* item = i < level.Items.size() ? level.Items[i].get() : nullptr;
    // With 3 items and 2 pickups, the item at index 2 is still applied, with a null pickup.
    outfit.UpdateItems(level.ItemToWear[i], item, false);
  }
  // The test looks at ActivePlayer, not at the argument, so the two must name the same body.
  if (ActivePlayer != PlayerType::Baby) activePlayer.UpdateBodyColor(level.BodyColor, true);
}

}  // namespace dd::game
