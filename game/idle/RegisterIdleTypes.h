#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {

// The idle scene's components, the handlers its content calls (IdleManager.LoadMainScene,
// CameraStepBack.SetpBack), the unlock zones' content rules and the inspector root IdleManager.
// Safe to call more than once.
void RegisterIdleTypes(TypeRegistry& registry);

}  // namespace dd::game
