#pragma once
// The shared instances of procedural render assets, one per recipe: every renderer naming
// "mesh:sphere?radius=0.5" draws the same Mesh, so the front end uploads it once. Meshes are
// keyed by their canonical recipe, so differently written paths for one geometry share it too.
// Lookups by path are cached, failed ones included (one warning per bad path, not one per use).
// Thread-safe.
//
// Paths:  mesh:...  sprite:...  (see MeshRecipe, Sprite)
//         material:NAME?color=#RRGGBBAA&emission=#RRGGBBAA&keywords=_EMISSION,...&offset=x,y
//         texture:solid?color=#RRGGBBAA&width=1&height=1
// The loaders registered by RegisterRenderTypes resolve Asset<Mesh>, Asset<Sprite>,
// Asset<Material> and Asset<Texture> through here; a content loader for other path forms can
// take over a type and hand recipe paths back to these functions.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRecipe.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace dd {

class RenderAssets {
 public:
  static RenderAssets& Global();

  // Null (warned once per path) when the path is not a valid recipe.
  std::shared_ptr<Mesh> GetMesh(std::string_view path);
  std::shared_ptr<Mesh> GetMesh(const MeshRecipe& recipe);
  std::shared_ptr<Sprite> GetSprite(std::string_view path);
  std::shared_ptr<Material> GetMaterial(std::string_view path);
  std::shared_ptr<Texture> GetTexture(std::string_view path);

  [[nodiscard]] std::size_t meshCount() const;
  void Clear();
  // Forgets every cached asset that nothing outside the cache holds any more, so its memory goes
  // once its last user has dropped it; a later lookup builds it again. Failed lookups stay
  // remembered (a bad path still warns once). Cheap enough to run at every pickup: one pass over
  // the caches, no allocation once warm. Answers how many assets were let go.
  std::size_t ReleaseUnused();

  // Installs the asset loaders of the four types.
  static void RegisterLoaders();

 private:
  std::shared_ptr<Mesh> MeshLocked(const MeshRecipe& recipe);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes_;        // by canonical recipe
  std::unordered_map<std::string, std::shared_ptr<Mesh>> meshPaths_;     // by path as written
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::vector<const Mesh*> spellings_, released_;  // ReleaseUnused's scratch, kept warm
};

}  // namespace dd
