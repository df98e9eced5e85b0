/*
 * Shows and plays the kick's burst, then its sound; the effect must be set, while a scene without
 * a SoundManager stays silent.
 */
#include "game/runner/AnimationFunctions.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/feedback/SoundManager.h"

namespace dd::game {

void AnimationFunctions::Fields(FieldVisitor& f) { f("KickFx", KickFx); }

void AnimationFunctions::CriticalHit() {
  KickFx->gameObject().SetActive(true);
  KickFx->Play();
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::Kick, 1.0f);
}

}  // namespace dd::game
