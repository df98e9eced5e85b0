#pragma once
// Which runner touched a track volume. Track objects react only to the player's collider
// ("Player") and the rival's ("AI"); anything else that wanders into a volume is scenery.
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameConstants.h"
#include "game/runner/AiManager.h"

namespace dd::game {

class PlayerManager;

[[nodiscard]] inline bool IsPlayer(const Collider& c) {
  return c.gameObject().CompareTag(GameConstants::Tag_Player);
}
[[nodiscard]] inline bool IsAI(const Collider& c) {
  return c.gameObject().CompareTag(AiManager::Tag_AI);
}

// The game's player for a "Player" collider, the rival's runner for an "AI" one, else null.
[[nodiscard]] PlayerManager* RunnerFor(const Collider& c);
// The game's player, or null outside a main scene.
[[nodiscard]] PlayerManager* GamePlayer();

}  // namespace dd::game
