#include "game/runner/PlayerManager.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/runner/PlayerMovement.h"

namespace dd::game {

void PlayerManager::Fields(FieldVisitor& f) {
  f("MovementManager", MovementManager);
  f("WearableManager", WearableManager);
  f("BodyManager", BodyManager);
  f("_Anim", _Anim);
  f("_AllowInput", _AllowInput);
  f("_IsMoving", _IsMoving);
  f("_IsAI", _IsAI);
}

void PlayerManager::Init() {}

void PlayerManager::SetAnimationState(AnimationState state, bool value) {
  if (_Anim) _Anim->SetBool(EnumName(state), value);
}

}  // namespace dd::game
