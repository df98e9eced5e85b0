#include "game/runner/AiManager.h"

#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void AiManager::Fields(FieldVisitor& f) {
  f("Manager", Manager);
  f("AINavPoints", AINavPoints);
}

void AiManager::Init() {
  AINavPoints = GameManager::Instance->Levels->CurrentLevel->AINavPoints;
}

}  // namespace dd::game
