#include "game/appearance/DollMeshes.h"

#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "game/appearance/DollMeshLibrary.h"

namespace dd::game {
namespace {

// The library a doll path names and the mesh's name in it; null (warned) when either is wrong.
std::shared_ptr<DollMeshLibrary> LibraryOf(std::string_view path, std::string_view& meshName) {
  const std::string_view rest = path.substr(DollMeshes::kScheme.size());
  const std::size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) {
    LogWarn("doll mesh path '{}' is not doll:<library>/<mesh>", path);
    return nullptr;
  }
  meshName = rest.substr(slash + 1);
  return LoadDataAsset<DollMeshLibrary>(rest.substr(0, slash));  // null: the loader has said why
}

std::shared_ptr<Mesh> BuildFromPath(std::string_view path) {
  std::string_view meshName;
  const auto library = LibraryOf(path, meshName);
  return library ? library->Build(meshName) : nullptr;
}

// Whether a Mesh asset path loads, answered for content checks. A skinned doll mesh always builds
// once its library lists it, so it is not built here: loading a scene checks every renderer's
// mesh, and most wardrobe items are never worn in a run. Anything else is built to find out.
bool MeshLoads(const ResourceLibrary& library, const std::string& path) {
  if (DollMeshes::IsDollPath(path)) {
    std::string_view meshName;
    const auto dolls = LibraryOf(path, meshName);
    if (!dolls) return false;
    const DollMeshDef* def = dolls->Find(meshName);
    if (def && def->positions.empty()) return true;
    return DollMeshes::Global().Get(path) != nullptr;
  }
  if (ResourceLibrary::IsRecipe(path)) return RenderAssets::Global().GetMesh(path) != nullptr;
  return library.Exists(path);
}

}  // namespace

DollMeshes& DollMeshes::Global() {
  static DollMeshes meshes;
  return meshes;
}

std::shared_ptr<Mesh> DollMeshes::Get(std::string_view path) {
  const std::string key(path);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  }
  std::shared_ptr<Mesh> built = BuildFromPath(path);
  std::lock_guard<std::mutex> lock(mutex_);
  return meshes_.try_emplace(key, std::move(built)).first->second;
}

std::size_t DollMeshes::ReleaseUnused() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second && it->second.use_count() == 1) {
      it = meshes_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

void DollMeshes::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  meshes_.clear();
}

std::size_t DollMeshes::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return meshes_.size();
}

void DollMeshes::RegisterLoader() {
  AssetLoaders::Register(Mesh::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    if (IsDollPath(p)) return Global().Get(p);
    return RenderAssets::Global().GetMesh(p);
  });
  ResourceLibrary::RegisterAssetCheck(Mesh::kAssetType, &MeshLoads);
}

}  // namespace dd::game
