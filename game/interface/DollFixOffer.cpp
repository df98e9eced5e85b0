/*
 * Builds the popup's scene when its object is enabled and undoes it when the object is disabled.
 * OnEnable lets the interface camera draw the copies, poses a sad copy of the player's body and
 * hides the normal reference display; FixAllDoll must be set before that, because PlaceDoll reads
 * it. The fix button leads through a rewarded advert to Reward, which repairs the player's real
 * doll and not the copy. Both buttons end in Close, and deactivating the object there runs
 * OnDisable, which restores the camera mask and destroys the copies.
 */
#include "game/interface/DollFixOffer.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/ReferenceManager.h"
#include "game/ending/EndingManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/References.h"
#include "game/track/DollChecker.h"

namespace dd::game {

namespace {

// The copies are drawn by the interface camera, from layer 0.
constexpr int kDollLayerBit = 1;

// A missing effect is skipped, so a body without tears can still be shown.
void ShowAndPlay(const Ref<ParticleSystem>& fx) {
  if (!fx) return;
  fx->gameObject().SetActive(true);
  fx->Play();
}

// Overwrites the copy's local pose completely, so whatever pose came with the original does not
// matter.
void Place(Transform& t, const Vec3& euler, float scale) {
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalEulerAngles(euler);
  t.SetLocalScale({scale, scale, scale});
}

// Divides each axis of the copy's scale; a part scaled to nothing (bad content) leaves it as is.
void DivideScale(Transform& t, float by) {
  // Negative factors are refused too, so the copy is never mirrored.
  if (by <= 1e-6f) return;
  t.SetLocalScale(t.localScale() / by);
}

// Gives null as soon as one link from the manager to the level's ending is missing; callers test
// the result before approving.
DollChecker* LevelChecker() {
  const GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Levels || !gm->Levels->CurrentLevel) return nullptr;
  const Ref<EndingManager>& ending = gm->Levels->CurrentLevel->Ending;
  return ending ? ending->DollChecker.get() : nullptr;
}

}  // namespace

void DollFixOffer::Fields(FieldVisitor& f) {
  f("Popup", Popup);
  f("DollHolder", DollHolder);
  f("DollRefHolder", DollRefHolder);
  f("FixBtn", FixBtn);
  f("SkipBtn", SkipBtn);
  f("FixBtnText", FixBtnText);
  f("PopupTitleText", PopupTitleText);
  f("FixAllDoll", FixAllDoll);
  f("mainDoll", mainDoll);
  f("mainDollRef", mainDollRef);
  f("refDoll", refDoll);
}

// ---- showing ------------------------------------------------------------------------------------

void DollFixOffer::OnEnable() {
  // The manager, its UI, the player and a current level must exist before the popup is shown.
  GameManager& gm = *GameManager::Instance;
  // Only a mask without layer 0 is raised: raising one that has it would carry into the next
  // layers and hide the whole interface.
  raisedCullingMask_ = false;
  if (gm.UICamera && (gm.UICamera->cullingMask & kDollLayerBit) == 0) {
    // The bit is known to be clear, so adding it only sets it: a mask of 32 becomes 33, and
    // OnDisable subtracts it to get 32 again.
    gm.UICamera->cullingMask += kDollLayerBit;
    raisedCullingMask_ = true;
  }
  PlaceDoll();
  PopupAnim();
  gm.UI->RefHolder->SetActive(false);
  // Only Girl is tested for, so a baby's level reads "Fix Him" as well.
  FixBtnText->text =
      gm.Levels->CurrentLevel->LevelPlayerType == PlayerType::Girl ? "Fix Her" : "Fix Him";
}

void DollFixOffer::PlaceDoll() {
  // Done first, so the early returns below cannot cost the popup its reference look.
  if (FixAllDoll) PlaceDollReference();
  GameManager& gm = *GameManager::Instance;
  BodyManager* copy = Instantiate(*gm.Player->BodyManager, DollHolder.get());
  if (!copy) return;  // the copy failed and said why
  mainDoll = copy;
  Transform& t = copy->transform();
  References* refs = copy->GetComponent<References>();
  if (!refs) {
    // Without its parts list the copy cannot cry; the popup stays usable without it.
    LogError(
        "DollFixOffer '{}': the player's body '{}' has no References; no copy of the doll "
        "is shown",
        gameObject().Path(), gm.Player->BodyManager->gameObject().Path());
    world().Destroy(&copy->gameObject());
    // Cleared along with the destroyed copy, so that OnDisable does not destroy it again.
    mainDoll = nullptr;
    return;
  }
  mainDollRef = refs;
  if (gm.Levels->CurrentLevel->LevelPlayerType == PlayerType::Baby) {
    Place(t, {0, 180, 0}, 1.3f);
    if (refs->_Anim) refs->_Anim->SetBool("LoserCry", true);
  } else {
    Place(t, {0, 180, 0}, 1.0f);
    if (refs->_Anim) refs->_Anim->SetBool("SadIdle", true);
  }
  // Must follow Place, which sets an absolute scale and would wipe out the correction.
  CompensateSize(*copy);
  ShowAndPlay(refs->Tears_Left);
  ShowAndPlay(refs->Tears_Right);
  // Hides the smoke on the copy only; the player's own body keeps its state.
  if (copy->ExtinguisherSmoke) copy->ExtinguisherSmoke->SetActive(false);
}

// A deformed doll would not fit the popup: its long legs are shown normal, and a bulky torso or
// head shrinks the whole copy.
void DollFixOffer::CompensateSize(BodyManager& copy) {
  // The left leg's flag decides for both legs.
  if (!copy._Left_Leg.IsNormal) {
    copy._Left_Leg.Part->transform().SetLocalScale({1, 1, 1});
    copy._Right_Leg.Part->transform().SetLocalScale({1, 1, 1});
  }
  Transform& t = copy.transform();
  // Only x is read, so a part's scale is taken to be uniform.
  const float head = copy._Head.Part->transform().localScale().x;
  if (!copy._Spine.IsNormal) {
    // A spine scaled to 3.5 gives 3.5 / 1.75 = 2 and halves the copy; a head of 1.8 on top gives
    // 1.8 / 0.9 = 2 and halves it again, so a baby's 1.3 ends at 0.325.
    DivideScale(t, copy._Spine.Part->transform().localScale().x / 1.75f);
    if (!copy._Head.IsNormal) DivideScale(t, head / 0.9f);
  } else if (!copy._Head.IsNormal) {
    // With a normal spine the head counts by half: a head scaled to 4 halves the copy.
    DivideScale(t, head * 0.5f);
  }
}

void DollFixOffer::PlaceDollReference() {
  const Ref<ReferenceManager>& shown = GameManager::Instance->UI->_BuildReference;
  if (!shown) return;  // a level whose reference look failed to load (already reported)
  ReferenceManager* copy = Instantiate(*shown, DollRefHolder.get());
  if (!copy) return;
  refDoll = copy;
  Place(copy->transform(), {0, 0, 0}, 1.0f);
}

void DollFixOffer::PopupAnim() {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::PanelPop, 1.0f);
  Transform& t = Popup->transform();
  t.SetLocalScale({0, 0, 0});
  Tweens(world()).Scale(t, 1.0f, 0.75f).SetEase(Ease::OutBack);
}

// ---- the buttons --------------------------------------------------------------------------------

void DollFixOffer::BUTTON_Fix() {
  PlayButtonClick();
  if (!AdsManager::Instance) return;
  // Without a reward (advert closed early or none loaded) the popup simply stays up.
  Ref<DollFixOffer> self(this);
  // The reward arrives later, when the popup may be gone, so the callback holds a Ref and tests it
  // before use.
  AdsManager::Instance->ShowRewarded(
      [self] {
        if (self) self->Reward();
      },
      kRewardedPlacement);
}

void DollFixOffer::Reward() {
  GameManager& gm = *GameManager::Instance;
  if (FixAllDoll) {
    gm.Player->WearableManager->ImprovedManager->FixDoll();
    // Only the full offer approves; the smaller one leaves the checker alone.
    if (DollChecker* checker = LevelChecker()) checker->Approve();
  } else {
    gm.Player->BodyManager->FixFire(true);
    gm.Player->BodyManager->FixToiletRoll();
  }
  Close();
  const std::string level = "LVL_" + std::to_string(GameData::VisibleLevelId());
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {level, "Doll_Fix_Offer_popup"});
}

void DollFixOffer::BUTTON_Skip() {
  PlayButtonClick();
  // Visible level 1 is skipped without an advert. No callback is passed, so approving and closing
  // do not wait for a result.
  if (GameData::VisibleLevelId() != 1 && AdsManager::Instance)
    AdsManager::Instance->ShowInterstitial(kSkipPlacement, false);
  if (FixAllDoll)
    if (DollChecker* checker = LevelChecker()) checker->Approve();
  Close();
}

void DollFixOffer::Close() { gameObject().SetActive(false); }

// ---- hiding -------------------------------------------------------------------------------------

void DollFixOffer::OnDisable() {
  const GameManager* gm = GameManager::Instance;
  // Every link is tested, so hiding also works once the manager or its camera is gone.
  if (raisedCullingMask_ && gm && gm->UICamera) gm->UICamera->cullingMask -= kDollLayerBit;
  // Reset so that a second hide cannot subtract the bit twice.
  raisedCullingMask_ = false;
  if (gm && gm->UI && gm->UI->RefHolder) gm->UI->RefHolder->SetActive(true);
  if (mainDoll) world().Destroy(&mainDoll->gameObject());
  if (refDoll) world().Destroy(&refDoll->gameObject());
  // PlaceDoll can return without setting these, so they must not keep pointing at destroyed
  // copies.
  mainDoll = nullptr;
  mainDollRef = nullptr;
  refDoll = nullptr;
}

}  // namespace dd::game
