/*
 * Dresses a display doll in the level's reference outfit and repairs the player's doll on contact,
 * either free or for a rewarded advert. Dressing waits for a delayed call after the first frame
 * and reads the current level. Contact uses up the collider, then both routes meet in Reward,
 * which plays the effects and removes the object.
 */
#include "game/track/RewardedFix.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void RewardedFix::Fields(FieldVisitor& f) {
  f("IsRewarded", IsRewarded);
  f("activePlayer", activePlayer);
  f("col", col);
}

PlayerManager* RewardedFix::player() { return GamePlayer(); }

void RewardedFix::OnFirstFrame() {
  // Replaces whatever col was authored, since the contact handler switches off this object's own
  // box.
  col = GetComponent<BoxCollider>();
  DelayedCall([this] { DressDisplayDoll(); }, kDressDelay);
}

void RewardedFix::DressDisplayDoll() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Levels || !gm->Levels->CurrentLevel) {
    LogWarn("RewardedFix {}: no level is playing; the display doll stays as authored",
            gameObject().Path());
    return;
  }
  const Level& level = *gm->Levels->CurrentLevel;
  WearableManager& outfit = *activePlayer->wearableManager;
  for (std::size_t i = 0; i < level.ItemToWear.size(); ++i) {
    // Items and ItemToWear are matched by position. With three reference items and two pickups,
    // index 2 has no source: it is logged, and the item is still passed on with a null source.
    Pickable* source = i < level.Items.size() ? level.Items[i].get() : nullptr;
    if (!source)
      LogWarn("RewardedFix {}: the level has no pickup for reference item {}", gameObject().Path(),
              i);
    outfit.UpdateItems(level.ItemToWear[i], source, false);
  }
  activePlayer->UpdateBodyColor(level.BodyColor, true);
}

void RewardedFix::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other)) return;
  PlayerManager* runner = player();
  if (!runner) return;
  // Switched off before the advert is even requested, so one pass cannot ask twice; nothing here
  // switches it back on.
  col->SetEnabled(false);
  if (!IsRewarded) {
    Reward();
    return;
  }
  // The player is held in place while the advert is being arranged.
  runner->MovementManager->TempStop = true;
  if (!AdLoadingPanel::Instance) {
    // Without the overlay nothing would ever let the runner go again.
    LogWarn("RewardedFix {}: no advert overlay in the scene; the player runs on unfixed",
            gameObject().Path());
    runner->MovementManager->TempStop = false;
    return;
  }
  Ref<RewardedFix> self(this);
  AdLoadingPanel::Instance->ShowRewarded(
      [self] {
        if (self) self->Reward();
      },
      kPlacement);
}

void RewardedFix::Reward() {
  PlayerManager* runner = player();
  // Looked up afresh, because an advert may have run since the contact and the player may be gone.
  if (!runner) return;
  runner->WearableManager->ImprovedManager->FixDoll();
  runner->CloudBurstFX->gameObject().SetActive(true);
  runner->CloudBurstFX->Play();
  // The free route arrives here with the runner still moving, so the stop is set again for both.
  runner->MovementManager->TempStop = true;
  runner->BodyManager->HappyAnimation();
  // Comes after the repair and effects, which act on the runner and not on this object.
  gameObject().SetActive(false);
  ReportLevelEvent(kPlacement);
}

}  // namespace dd::game
