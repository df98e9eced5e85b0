#include "game/track/Hurdle.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void Hurdle::OnTriggerBegin(Collider& other) {
  if (type != HurdleType::Stumble) return;
  PlayerManager* runner = RunnerFor(other);
  if (!runner) return;
  const bool isPlayer = IsPlayer(other);
  if (isPlayer) PlayTrackSound(SoundType::Stumble);
  runner->SwitchAnimation(AnimationsName::Stumble);
  runner->StinkyCloudsFX->gameObject().SetActive(true);
  runner->SetAnimationState(AnimationState::IsSmelly, true);
  // Only the player's smell counts against the doll; the rival just looks the part.
  if (isPlayer) runner->IsDirty = true;
}

}  // namespace dd::game
