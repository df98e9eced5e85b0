/*
 * Copies one character model's component links into a PlayerManager, then matches the animation
 * flags, the cart and the outfit to the current level. Setup reads the level through the
 * GameManager singleton, so the instance, its Levels with a CurrentLevel, and its Player must be
 * in place before it is called.
 */
#include "game/runner/References.h"

#include "engine/animation/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/CartLine.h"

namespace dd::game {

void References::Fields(FieldVisitor& f) {
  f("WearableManager", WearableManager);
  f("BodyManager", BodyManager);
  f("_Anim", _Anim);
  f("StinkyCloudsFX", StinkyCloudsFX);
  f("StarFillFX", StarFillFX);
  f("CloudBurstFX", CloudBurstFX);
  f("Tears_Left", Tears_Left);
  f("Tears_Right", Tears_Right);
  f("Cart", Cart);
}

void References::Setup(PlayerManager& player) {
  player.WearableManager = WearableManager;
  player.BodyManager = BodyManager;
  player._Anim = _Anim;
  player.StinkyCloudsFX = StinkyCloudsFX;
  player.StarFillFX = StarFillFX;
  player.CloudBurstFX = CloudBurstFX;
  player.Tears_Left = Tears_Left;
  player.Tears_Right = Tears_Right;

  GameManager& gm = *GameManager::Instance;
  const Level& level = *gm.Levels->CurrentLevel;
  gm.Player->SetAnimationState(AnimationState::HasAI, level.HasAI);
  // Cart is the one link tested for null here. WearableManager and its ImprovedManager are
  // dereferenced below, so a model used on item levels must have both.
  if (Cart) Cart->gameObject().SetActive(level.HasItems);
  gm.Player->SetAnimationState(AnimationState::HasItems, level.HasItems);
  // On item levels the character runs in the outfit it last saved.
  if (level.HasItems) WearableManager->ImprovedManager->GetData(false, nullptr);
}

}  // namespace dd::game
