/*
 * Fills the house with the dolls won so far and then sets up the one being won now. The ending's
 * CharacterIndex serves both as the count of dolls already won, in Init, and as the index of the
 * current doll, in SetupCurrentCharacter. Each doll's SaveFile links the two: SetupCharacter saves
 * the player's look to it, and Init dresses the doll from it. Items go through ShowItem, whether
 * they come from the saved list or from ItemsIndexes.
 */
#include "game/track/DollHouse.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SavedItems.h"
#include "game/appearance/SavingData.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void DollHouse::Fields(FieldVisitor& f) {
  f("DollHouseCam", DollHouseCam);
  f("Characters", Characters);
  f("ActiveCharacter", ActiveCharacter);
  f("IsItemLevel", IsItemLevel);
  f("ItemsIndexes", ItemsIndexes);
  f("Items", Items);
  f("manager", manager);
}

void DollHouse::Init() {
  manager = GameManager::Instance;
  const int count = static_cast<int>(Characters.size());
  int won = manager->Levels->CurrentLevel->Ending->CharacterIndex;
  // A value equal to count is allowed and means that every doll is won. With five dolls and
  // CharacterIndex 2, dolls 0 and 1 are shown and 2 to 4 are hidden.
  if (won < 0 || won > count) {
    LogWarn("DollHouse {}: the ending's CharacterIndex {} is outside 0..{}; clamped",
            gameObject().Path(), won, count);
    won = won < 0 ? 0 : count;
  }
  for (int i = won; i < count; ++i) {
    Characters[i].Doll->gameObject().SetActive(false);
    Characters[i].Confetti->SetActive(false);
  }
  for (Ref<SceneObject>& item : Items)
    if (item) item->SetActive(false);
  for (int i = 0; i < won; ++i) {
    Character& c = Characters[i];
    c.Doll->gameObject().SetActive(true);
    c.Confetti->SetActive(false);
    SavingData* record = c.SaveFile.get();
    c.Doll->wearableManager->ImprovedManager->GetData(false, record);
    if (record) ShowConditions(*c.Doll, record->IsOnFire, record->HasToiletRoll);
  }
  // This has to follow the loop that hides all items, or the saved ones would be switched off
  // again.
  ShowSavedItems();
}

void DollHouse::ShowSavedItems() {
  std::vector<int> saved;
  SavedItems::Load(saved);
  for (int index : saved) ShowItem(index, "SavedItems");
}

void DollHouse::ShowItem(int index, const char* from) {
  // The indexes come from a save or from content, so they may not fit this house's list; an empty
  // entry is skipped the same way.
  if (index < 0 || index >= static_cast<int>(Items.size()) || !Items[index]) {
    LogWarn("DollHouse {}: {} names item {}, but the house has items 0 to {}; skipped",
            gameObject().Path(), from, index, static_cast<int>(Items.size()) - 1);
    return;
  }
  Items[index]->SetActive(true);
}

void DollHouse::ShowConditions(BodyManager& doll, bool onFire, bool toiletPaper) {
  // Passing false matters as well: it puts out a fire or removes paper left showing earlier.
  if (doll.HeadFire) doll.HeadFire->SetActive(onFire);
  if (doll.ToiletPaper) doll.ToiletPaper->SetActive(toiletPaper);
}

void DollHouse::SetupCurrentCharacter() {
  SetupCharacter(GameManager::Instance->Levels->CurrentLevel->Ending->CharacterIndex);
}

void DollHouse::SetupCharacter(int index) {
  // Unlike in Init, an index equal to the number of dolls is refused here, because it must name a
  // real entry.
  if (index < 0 || index >= static_cast<int>(Characters.size())) {
    LogWarn("DollHouse {}: SetupCharacter({}) but the house has dolls 0 to {}; nothing changes",
            gameObject().Path(), index, static_cast<int>(Characters.size()) - 1);
    return;
  }
  Character& c = Characters[index];
  ActiveCharacter = c.Doll;
  if (IsItemLevel) {
    for (int item : ItemsIndexes) ShowItem(item, "ItemsIndexes");
    // Only the latest item level's items are kept: the list is replaced, not added to.
    SavedItems::Save(ItemsIndexes);
  }
  c.Confetti->SetActive(true);
  c.Doll->Anim->SetTrigger("Winner");
  WearableManagerImproved& outfit = *c.Doll->wearableManager->ImprovedManager;
  // The player's latest saved record; without one the doll's own first slot stands in.
  GameManager* gm = manager ? manager.get() : GameManager::Instance;
  SavingData* playerRecord = nullptr;
  if (gm && gm->Player) playerRecord = gm->Player->WearableManager->ImprovedManager->data.get();
  outfit.GetData(false, playerRecord);
  SavingData* record = c.SaveFile.get();
  // The doll is dressed before it is saved, so that its own record takes the new look and not the
  // one it had. The fire and paper flags are read from that record after the save.
  outfit.SaveData(false, record);
  if (record) ShowConditions(*c.Doll, record->IsOnFire, record->HasToiletRoll);
}

}  // namespace dd::game
