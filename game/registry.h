/*
 * Declares the call that enters game types into the engine's registry.
 */
#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {
void RegisterGameTypes(TypeRegistry& registry);
}
