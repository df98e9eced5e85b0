#pragma once
// The face of a character's outfit that other components hold (the runner, the body, the
// comparison): each call forwards to the outfit model behind it.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/core/PlayerType.h"

namespace dd::game {

class Pickable;
class WearableManagerImproved;

class WearableManager : public Component {
  DD_COMPONENT(WearableManager)
 public:
  Ref<WearableManagerImproved> ImprovedManager;

  void Fields(FieldVisitor& f) override;

  void UpdateItems(const ItemInfo& info, Pickable* item, bool animate);
  void UpdateHairColor(const Color& color);
  void UpdateClothesColor(const Color& color);
  void HightLightItem(const ItemInfo& info, bool isMatching, bool isBody);
  // Slot 1 is the first save record; any other number the second.
  void SaveWornItems(int savingSlot);
  // Loads the outfit saved in `savingSlot` (1, or any other number for the second record);
  // `CharacterType` is not needed: the outfit knows its records.
  void GetSavedItems(PlayerType CharacterType, int savingSlot);
};

}  // namespace dd::game
