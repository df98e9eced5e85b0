#pragma once
// The parts of one character model (girl, boy or baby) that its runner works with. The runner
// binds the model the level asks for and copies these into itself.
#include "engine/scene/Component.h"

namespace dd {
class Animator;
class ParticleSystem;
}  // namespace dd

namespace dd::game {

class BodyManager;
class CartLine;
class PlayerManager;
class WearableManager;

class References : public Component {
  DD_COMPONENT(References)
 public:
  Ref<dd::game::WearableManager> WearableManager;
  Ref<dd::game::BodyManager> BodyManager;
  Ref<Animator> _Anim;
  Ref<ParticleSystem> StinkyCloudsFX, StarFillFX, CloudBurstFX, Tears_Left, Tears_Right;
  // The cart the character pushes on item levels; may be absent.
  Ref<CartLine> Cart;

  void Fields(FieldVisitor& f) override;

  // Binds this model to `player`: its parts become the runner's, and on item levels the model
  // shows its cart and wears its saved outfit.
  void Setup(PlayerManager& player);
};

}  // namespace dd::game
