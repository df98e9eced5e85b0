#pragma once
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/core/PlayerType.h"

namespace dd::game {

class Pickable;

// The outfit of one dressable character.
class WearableManagerImproved : public Component {
  DD_COMPONENT(WearableManagerImproved)
 public:
  PlayerType Player = PlayerType::Girl;

  void Fields(FieldVisitor& f) override { f("Player", Player); }

  // Dresses the character in the catalogue item `info` names; `item` is the pickup it came from.
  void UpdateItems(const ItemInfo& info, Pickable* item, bool animate);
};

}  // namespace dd::game
