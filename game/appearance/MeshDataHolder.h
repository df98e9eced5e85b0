#pragma once
// The ready meshes and materials of one catalogue item, loaded by resource path. Its name (the
// file name) is the name of the catalogue item's scene object it dresses, which is how an outfit
// finds it among a level's holders; pickups load theirs by path.
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace dd::game {

struct MeshDataHolder : DataAsset {
  static constexpr const char* kAssetType = "MeshDataHolder";

  Asset<Mesh> mesh;
  // The second shoe of a pair; empty for every other item.
  Asset<Mesh> mesh_2;
  // Used for both meshes.
  std::vector<Asset<Material>> Mats;

  void Fields(FieldVisitor& f) {
    f("mesh", mesh);
    f("mesh_2", mesh_2);
    f("Mats", Mats);
  }
};

}  // namespace dd::game
