#include "game/monetisation/ConsentManager.h"

#include "game/core/GameData.h"

namespace dd::game {

bool ConsentManager::isEurArea() { return GameData::ReadInt(kIsEurArea, 0) == 1; }
void ConsentManager::SetIsEurArea(bool value) { GameData::WriteInt(kIsEurArea, value ? 1 : 0); }
bool ConsentManager::isPersonalized() { return GameData::ReadInt(kIsPersonalized, 0) == 1; }
void ConsentManager::SetIsPersonalized(bool value) {
  GameData::WriteInt(kIsPersonalized, value ? 1 : 0);
}

}  // namespace dd::game
