#pragma once
namespace dd {

class TypeRegistry;

// Registers every render component type (with its fields) and the loaders of the procedural
// render assets (meshes, sprites, materials, textures by recipe path).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace dd
