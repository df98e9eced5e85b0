/*
 * Carries a runner to the end point with a tween while its own movement and collider are switched
 * off. OnTriggerBegin starts the carry and then disables the patch's collider; the tween's
 * completion calls Land, which gives both back. Boost and Land must therefore stay mirror images:
 * whatever one suspends, the other has to restore.
 */
#include "game/track/JumpPatch.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void JumpPatch::Fields(FieldVisitor& f) {
  f("PatchType", PatchType);
  f("BoosterEndPoint", BoosterEndPoint);
  f("ShowTutorial", ShowTutorial);
  f("tutorial", tutorial);
  f("player", player);
  f("col", col);
}

void JumpPatch::OnCreate() {
  // The contact handler uses col unchecked, so an unauthored one is filled in here.
  if (!col) col = GetComponent<Collider>();
}

void JumpPatch::OnFirstFrame() {
  if (ShowTutorial) tutorial->SetActive(true);
}

void JumpPatch::OnTriggerBegin(Collider& other) {
  PlayerManager* runner = RunnerFor(other);
  if (!runner) return;
  player = runner;
  Boost(*runner);
  col->SetEnabled(false);
}

void JumpPatch::Boost(PlayerManager& runner) {
  // Normal movement has to pause first, or it would compete with the tween for the runner's
  // position.
  runner.MovementManager->TempStop = true;
  runner.PlayerCollider->SetEnabled(false);
  Transform& body = runner.transform();
  // Read once at contact, so moving the end point during the carry does not change the
  // destination.
  const Vec3 end = BoosterEndPoint->transform().position();
  TweenSystem& tweens = Tweens(world());
  Tween carry;
  if (PatchType == BoosterType::Jump) {
    PlayTrackSound(SoundType::BoosterJump);
    runner.SwitchAnimation(AnimationsName::Jump);
    carry = tweens.Jump(body, end, kJumpPower, 1, kBoostTime);
  } else {
    PlayTrackSound(SoundType::BoosterSlide);
    runner.SwitchAnimation(AnimationsName::Slide);
    // A slide changes only z: a runner at x 1, z 10 with an end point at x 3, z 30 finishes at x
    // 1, z 30.
    carry = tweens.MoveZ(body, end.z, kBoostTime);
  }
  // Linked to the runner, the carry ends silently if the runner goes, so the callback may hold
  // it by a bare pointer, small enough for the callable to need no allocation.
  carry.SetEase(Ease::InSine).SetLink(runner).OnComplete([carried = &runner] { Land(*carried); });
}

// Static, and given only the runner, so landing does not depend on the patch still being there.
void JumpPatch::Land(PlayerManager& runner) {
  runner.SwitchAnimation(AnimationsName::Walk);
  runner.MovementManager->TempStop = false;
  runner.PlayerCollider->SetEnabled(true);
}

}  // namespace dd::game
