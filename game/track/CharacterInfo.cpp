/*
 * Hands a doll entry's body, type and outfit slot to a field visitor by name.
 */
#include "game/track/CharacterInfo.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"

namespace dd::game {

void CharacterInfo::Fields(FieldVisitor& f) {
  f("Character", Character);
  f("CharactersType", CharactersType);
  f("SavingSlot", SavingSlot);
}

}  // namespace dd::game
