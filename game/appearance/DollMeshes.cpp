#include "game/appearance/DollMeshes.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "game/appearance/DollMeshLibrary.h"

namespace dd::game {
namespace {

std::shared_ptr<Mesh> BuildFromPath(std::string_view path) {
  const std::string_view rest = path.substr(DollMeshes::kScheme.size());
  const std::size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) {
    LogWarn("doll mesh path '{}' is not doll:<library>/<mesh>", path);
    return nullptr;
  }
  const auto library = LoadDataAsset<DollMeshLibrary>(rest.substr(0, slash));
  if (!library) return nullptr;  // the loader has said why
  return library->Build(rest.substr(slash + 1));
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
}

}  // namespace dd::game
