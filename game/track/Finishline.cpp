/*
 * Passes a trigger contact on to the runner that caused it; a collider belonging to no runner is
 * ignored.
 */
#include "game/track/Finishline.h"

#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"

namespace dd::game {

void Finishline::OnTriggerBegin(Collider& other) {
  if (PlayerManager* runner = RunnerFor(other)) runner->ReachedFinishLine();
}

}  // namespace dd::game
