#include "game/ending/ComparisonManager.h"

namespace dd::game {

void ComparisonManager::Init() {}
void ComparisonManager::StartComparing() {}

}  // namespace dd::game
