/*
 * Hands a Character's three members to a visitor under the names that authored content knows them
 * by.
 */
#include "game/track/DollHouseCharacter.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SavingData.h"

namespace dd::game {

void Character::Fields(FieldVisitor& f) {
  f("Doll", Doll);
  f("Confetti", Confetti);
  f("SaveFile", SaveFile);
}

}  // namespace dd::game
