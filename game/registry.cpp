#include "game/registry.h"

namespace dd::game {

// Every game component type registers here so content can name it.
void RegisterGameTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace dd::game
