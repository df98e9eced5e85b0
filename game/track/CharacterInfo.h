#pragma once
#include "engine/scene/Reflect.h"
#include "game/core/PlayerType.h"

namespace dd::game {

class BodyManager;

// A decorative doll in the doll box, dressed from one of its outfit slots.
struct CharacterInfo {
  Ref<BodyManager> Character;
  PlayerType CharactersType = PlayerType::Girl;
  int SavingSlot = 1;

  void Fields(FieldVisitor& f);
};

}  // namespace dd::game
