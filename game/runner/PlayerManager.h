#pragma once
#include "engine/scene/Component.h"
#include "game/runner/AnimationState.h"

namespace dd {
class Animator;
}

namespace dd::game {

class BodyManager;
class PlayerMovement;
class WearableManager;

// A runner: the player's character, or with `_IsAI` the rival.
class PlayerManager : public Component {
  DD_COMPONENT(PlayerManager)
 public:
  Ref<PlayerMovement> MovementManager;
  Ref<dd::game::WearableManager> WearableManager;
  Ref<dd::game::BodyManager> BodyManager;
  Ref<Animator> _Anim;
  bool _AllowInput = false;
  bool _IsMoving = false;
  bool _IsAI = false;

  void Fields(FieldVisitor& f) override;

  // Binds the character model of the level's player type; called once per scene set-up.
  void Init();
  // Sets the animator bool named after `state`.
  void SetAnimationState(AnimationState state, bool value);
};

}  // namespace dd::game
