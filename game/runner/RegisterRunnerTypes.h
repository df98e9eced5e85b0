#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {

// The runner's components, the handlers its animations and scenes call
// (AnimationFunctions.CriticalHit, PutDownHair, ThrowHair; CamFollow.QuickFollow) and the
// validators of the track width and the camera's sideways divisor. Safe to call more than once.
void RegisterRunnerTypes(TypeRegistry& registry);

}  // namespace dd::game
