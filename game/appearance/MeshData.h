#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Reflect.h"

namespace dd::game {

// Meshes and materials of one item, as a mesh swap could be handed them directly. The outfit
// always takes its meshes from a pickup or a level's mesh holders instead, so nothing fills it.
struct MeshData {
  Asset<Mesh> mesh;
  std::vector<Asset<Material>> mats;
  Asset<Mesh> mesh_2;
  std::vector<Asset<Material>> mats_2;
};

}  // namespace dd::game
