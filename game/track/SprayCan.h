#pragma once
// A spray can beside the track that recolours the hair of every runner passing it. A can that
// ignores its colour sprays white, although it is shown in its colour.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace dd {
class ParticleSystem;
}

namespace dd::game {

class SetColor;

class SprayCan : public Component {
  DD_COMPONENT(SprayCan)
 public:
  Color SprayColor = Color::White();
  bool IgnoreColor = false;
  Ref<SetColor> CanBody;
  Ref<ParticleSystem> SprayFX;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;

  // The colour the hair takes.
  [[nodiscard]] Color HairColor() const { return IgnoreColor ? Color::White() : SprayColor; }
};

}  // namespace dd::game
