#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace dd {
class ParticleSystem;
}

namespace dd::game {

// The jewellery sets of the player doll, numbered from 1; one shows at a time, with a puff.
class JeweleryManager final : public Component {
  DD_COMPONENT(JeweleryManager)
 public:
  std::vector<Ref<SceneObject>> AllJewelery;
  Ref<ParticleSystem> PoofFx;

  void Fields(FieldVisitor& f) override;
  // Every set starts hidden, and so does the puff.
  void OnFirstFrame() override;

  // Shows set `Index` (1-based) alone and plays the puff. An index the sets do not have is
  // warned about and changes nothing.
  void SetJewelery(int Index);
};

}  // namespace dd::game
