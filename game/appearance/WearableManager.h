#pragma once
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/core/PlayerType.h"

namespace dd::game {

class Pickable;
class WearableManagerImproved;

// The face of a character's outfit that other components hold.
class WearableManager : public Component {
  DD_COMPONENT(WearableManager)
 public:
  Ref<WearableManagerImproved> ImprovedManager;

  void Fields(FieldVisitor& f) override;

  void UpdateItems(const ItemInfo& info, Pickable* item, bool animate);
  // Loads the outfit saved in `savingSlot` (1 or the other slot) onto this character.
  void GetSavedItems(PlayerType CharacterType, int savingSlot);
};

}  // namespace dd::game
