/*
 * Offers the player a rewarded advert on contact and repairs the whole doll once it pays out.
 * Without an adverts manager in the scene, contact does nothing.
 */
#include "game/track/FashionHouse.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/monetisation/AdsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void FashionHouse::Fields(FieldVisitor& f) {
  f("AdIcon", AdIcon);
  f("LeftDoor", LeftDoor);
  f("RightDoor", RightDoor);
}

void FashionHouse::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other) || !AdsManager::Instance) return;
  // The advert may outlast the house, so the callback holds a Ref and tests it before paying.
  Ref<FashionHouse> self(this);
  AdsManager::Instance->ShowRewarded(
      [self] {
        if (self) self->Reward();
      },
      kPlacement);
}

void FashionHouse::Reward() {
  if (AdIcon) AdIcon->SetActive(false);
  // If there is no player by now, the fix is skipped but the event is still reported.
  if (PlayerManager* player = GamePlayer()) player->WearableManager->ImprovedManager->FixDoll();
  ReportLevelEvent(kEvent);
}

}  // namespace dd::game
