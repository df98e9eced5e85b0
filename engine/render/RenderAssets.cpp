/*
 * Builds render assets from recipe paths and hands out one shared instance for each. A lookup
 * takes mutex_, searches its cache and, on a miss, builds the asset and stores the result, null
 * included, before unlocking. Meshes go through two maps, from the written path to the mesh and
 * from the canonical recipe to the same mesh; the other types have one map by path. ReleaseUnused
 * compares reference counts with the number of references the caches own, so any new place that
 * stores these pointers here must be counted there.
 */
#include "engine/render/RenderAssets.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/RecipeText.h"

namespace dd {
namespace {

std::shared_ptr<Material> BuildMaterial(std::string_view path) {
  auto text = RecipeText::Parse(path, "material");
  if (!text) return nullptr;
  auto m = std::make_shared<Material>();
  m->name = text->kind();
  m->color = text->ColorValue("color", Color::White());
  m->emissionColor = text->ColorValue("emission", Color::Black());
  // The list is split at commas and empty entries are dropped, so "A,,B" enables A and B.
  const std::string keywords = text->Text("keywords", "");
  std::size_t start = 0;
  while (start < keywords.size()) {
    const std::size_t comma = keywords.find(',', start);
    const std::string k = keywords.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!k.empty()) m->EnableKeyword(k);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (text->Has("offset")) {
    const std::string off = text->Text("offset", "");
    float x = 0, y = 0;
    int used = 0;
    // %n is not counted in the result, so two numbers give 2. It stores the characters read, which
    // must cover the whole text: "1,2abc" reads 3 of 6 and is refused.
    if (std::sscanf(off.c_str(), "%f,%f%n", &x, &y, &used) == 2 && used == static_cast<int>(off.size()))
      m->mainTextureOffset = {x, y};
    else
      LogWarn("material recipe '{}': 'offset={}' is not two numbers x,y", path, off);
  }
  text->WarnUnused();
  return m;
}

std::shared_ptr<Texture> BuildTexture(std::string_view path) {
  auto text = RecipeText::Parse(path, "texture");
  if (!text) return nullptr;
  if (text->kind() != "solid") {
    LogWarn("texture recipe '{}': unknown kind '{}' (known: solid)", path, text->kind());
    return nullptr;
  }
  const int w = text->Int("width", 1), h = text->Int("height", 1);
  // Checked before the texture is created, so a mistyped size cannot ask for a huge or negative
  // one.
  if (w < 1 || h < 1 || w > 4096 || h > 4096) {
    LogWarn("texture recipe '{}': size {}x{} is outside 1..4096", path, w, h);
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h, text->ColorValue("color", Color::White()));
  t->name = std::string(path);
  text->WarnUnused();
  return t;
}

template <class Map, class Build>
auto CachedByPath(std::mutex& m, Map& map, std::string_view path, Build&& build) {
  // The lock is held while `build` runs, so two threads cannot build the same path twice. The
  // mutex is not recursive: a builder that called back into a locking RenderAssets method would
  // deadlock.
  std::lock_guard<std::mutex> lock(m);
  const std::string key(path);
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  auto made = build(path);
  map.emplace(key, made);
  return made;
}

// Entries held by the cache alone; failed lookups (null) are kept.
template <class Map>
std::size_t EraseUnheld(Map& map) {
  std::size_t n = 0;
  for (auto it = map.begin(); it != map.end();) {
    // A count of 1 is the map's own reference. Null entries fail the first test and stay, which
    // keeps failed lookups remembered.
    if (it->second && it->second.use_count() == 1) {
      it = map.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

}  // namespace

RenderAssets& RenderAssets::Global() {
  static RenderAssets assets;
  return assets;
}

// The caller must hold mutex_. Both GetMesh overloads come here, so a mesh asked for by recipe and
// one asked for by path are the same object.
std::shared_ptr<Mesh> RenderAssets::MeshLocked(const MeshRecipe& recipe) {
  const std::string key = recipe.Canonical();
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  auto mesh = std::make_shared<Mesh>(recipe.Build());
  meshes_.emplace(key, mesh);
  return mesh;
}

std::shared_ptr<Mesh> RenderAssets::GetMesh(std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string key(path);
  auto it = meshPaths_.find(key);
  if (it != meshPaths_.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  if (auto recipe = MeshRecipe::Parse(path)) mesh = MeshLocked(*recipe);
  // Stored even when null, so a bad path is parsed and warned about once.
  meshPaths_.emplace(key, mesh);
  return mesh;
}

std::shared_ptr<Mesh> RenderAssets::GetMesh(const MeshRecipe& recipe) {
  std::lock_guard<std::mutex> lock(mutex_);
  return MeshLocked(recipe);
}

std::shared_ptr<Sprite> RenderAssets::GetSprite(std::string_view path) {
  return CachedByPath(mutex_, sprites_, path, [](std::string_view p) -> std::shared_ptr<Sprite> {
    auto s = Sprite::Parse(p);
    return s ? std::make_shared<Sprite>(std::move(*s)) : nullptr;
  });
}

std::shared_ptr<Material> RenderAssets::GetMaterial(std::string_view path) {
  return CachedByPath(mutex_, materials_, path, BuildMaterial);
}

std::shared_ptr<Texture> RenderAssets::GetTexture(std::string_view path) {
  return CachedByPath(mutex_, textures_, path, BuildTexture);
}

std::size_t RenderAssets::meshCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return meshes_.size();
}

void RenderAssets::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  meshes_.clear();
  meshPaths_.clear();
  sprites_.clear();
  materials_.clear();
  textures_.clear();
}

std::size_t RenderAssets::ReleaseUnused() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A mesh is held once by meshes_ and once by every spelling of its path in meshPaths_; any
  // further holder is a user.
  spellings_.clear();
  // One entry per path, so a mesh reached by two spellings appears twice; sorting then puts its
  // entries side by side for equal_range to count.
  for (const auto& entry : meshPaths_)
    if (entry.second) spellings_.push_back(entry.second.get());
  std::sort(spellings_.begin(), spellings_.end());
  released_.clear();
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    const auto [first, last] = std::equal_range(spellings_.begin(), spellings_.end(), it->second.get());
    // For a mesh with two spellings the caches own 1 + 2 = 3 references. A count of 3 means nobody
    // else holds it; a renderer holding it makes 4, and it stays.
    if (it->second.use_count() == 1 + (last - first)) {
      // Noted before the erase, which may destroy the mesh if no path refers to it. From here on
      // the pointer is only compared, not followed.
      released_.push_back(it->second.get());
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(released_.begin(), released_.end());
  // Every spelling of a released mesh must go as well: one left behind would keep the mesh alive
  // and return it while meshes_ builds another for the same geometry.
  for (auto it = meshPaths_.begin(); it != meshPaths_.end();) {
    if (it->second && std::binary_search(released_.begin(), released_.end(), it->second.get()))
      it = meshPaths_.erase(it);
    else
      ++it;
  }
  return released_.size() + EraseUnheld(sprites_) + EraseUnheld(materials_) + EraseUnheld(textures_);
}

void RenderAssets::RegisterLoaders() {
  // Converting to shared_ptr<void> keeps the same reference count, so a holder of the untyped
  // pointer still counts as a user in ReleaseUnused.
  AssetLoaders::Register(Mesh::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetMesh(p);
  });
  AssetLoaders::Register(Sprite::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetSprite(p);
  });
  AssetLoaders::Register(Material::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetMaterial(p);
  });
  AssetLoaders::Register(Texture::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetTexture(p);
  });
}

}  // namespace dd
