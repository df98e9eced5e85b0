#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {

// The track objects (gates, pickups, paint, boosters, hazards and fixes, the doll box and house,
// the finish, the cart) and the particle manager, with their handlers and content checks.
void RegisterTrackTypes(TypeRegistry& registry);

}  // namespace dd::game
