#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {

// Every component type and handler of the advert layer and its small services.
void RegisterMonetisationTypes(TypeRegistry& registry);

}  // namespace dd::game
