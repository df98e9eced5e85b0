#pragma once
#include <string>

#include "engine/scene/Reflect.h"
#include "game/feedback/ParticleType.h"

namespace dd::game {

// One entry of the particle table: the effect template of a type, and the one instance of it
// that is reused for every request (made on first use).
struct ParticleClass {
  ParticleType Type = ParticleType::StarBurst;
  // Resource path of the effect template; the particle system sits on its root or a child.
  std::string Particle;
  Ref<SceneObject> particleHolder;

  void Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Particle", Particle);
    f("particleHolder", particleHolder);
  }
};

}  // namespace dd::game
