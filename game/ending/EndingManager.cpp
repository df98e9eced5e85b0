#include "game/ending/EndingManager.h"

namespace dd::game {

void EndingManager::Init() {}

}  // namespace dd::game
