/*
 * Looks runners up through the GameManager singleton on each call, caching nothing. A missing
 * manager or rival gives null, so callers must check the result.
 */
#include "game/track/TrackContact.h"

#include "game/core/GameManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

PlayerManager* GamePlayer() {
  GameManager* gm = GameManager::Instance;
  return gm ? gm->Player.get() : nullptr;
}

PlayerManager* RunnerFor(const Collider& c) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return nullptr;
  if (IsPlayer(c)) return gm->Player.get();
  if (IsAI(c)) return gm->AI ? gm->AI->Manager.get() : nullptr;
  return nullptr;
}

}  // namespace dd::game
