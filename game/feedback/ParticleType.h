#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The named particle effects; the particle manager's table maps each to an effect template.
DD_ENUM(ParticleType, StarBurst = 0)

inline constexpr int kParticleTypeCount = 1;

}  // namespace dd::game
