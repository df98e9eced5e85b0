#pragma once
// Receives the events placed in a character's animations; sits beside the model's animator.
#include "engine/scene/Component.h"

namespace dd {
class ParticleSystem;
}

namespace dd::game {

class AnimationFunctions : public Component {
  DD_COMPONENT(AnimationFunctions)
 public:
  // The burst where the kick lands.
  Ref<ParticleSystem> KickFx;

  void Fields(FieldVisitor& f) override;

  // The kick of the ending reaches the rival.
  void CriticalHit();
  // The hair-change animation's cues; nothing follows them.
  void PutDownHair() {}
  void ThrowHair() {}
};

}  // namespace dd::game
