/*
 * Shows the player a rewarded advert through the scene's overlay and puts out the doll's fire when
 * it pays. The object changes only in Reward, so an advert that pays nothing leaves it ready for
 * another contact.
 */
#include "game/track/FireExtinguisher.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void FireExtinguisher::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other)) return;
  if (!AdLoadingPanel::Instance) {
    LogWarn("FireExtinguisher {}: no advert overlay in the scene; nothing is offered",
            gameObject().Path());
    return;
  }
  // The callback runs later, when the extinguisher may be gone, hence the tested Ref.
  Ref<FireExtinguisher> self(this);
  AdLoadingPanel::Instance->ShowRewarded(
      [self] {
        if (self) self->Reward();
      },
      kPlacement);
}

void FireExtinguisher::Reward() {
  if (PlayerManager* player = GamePlayer()) player->BodyManager->FixFire(false);
  PlayTrackSound(SoundType::Showered);
  // Switching the object off is what makes the reward single-use.
  gameObject().SetActive(false);
  ReportLevelEvent(kPlacement);
}

}  // namespace dd::game
