#pragma once

namespace dd {
class TypeRegistry;
}

namespace dd::game {

// The outfit, colour, body and mesh-data components, the data assets (saved outfits, mesh holders,
// doll mesh libraries), the loader of "doll:" meshes, and the outfit's content rules. Call after
// the engine's types: it takes over the Mesh asset loader.
void RegisterAppearanceTypes(TypeRegistry& registry);

}  // namespace dd::game
