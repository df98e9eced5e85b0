#pragma once
// The built meshes of the doll mesh libraries, one per path "doll:<library>/<mesh>", e.g.
// "doll:characters/girl/wardrobe/Dress_5". Registered as the loader of every Mesh asset path:
// doll paths are built here on first use, every other path goes to the engine's recipes. Failed
// paths are remembered, so each warns once. Thread-safe.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace dd::game {

class DollMeshes {
 public:
  static constexpr std::string_view kScheme = "doll:";

  static DollMeshes& Global();

  // Null (warned once per path) when the library or the mesh does not exist.
  std::shared_ptr<Mesh> Get(std::string_view path);
  // Forgets the built meshes nothing else holds any more; failed paths stay remembered.
  std::size_t ReleaseUnused();
  void Clear();
  [[nodiscard]] std::size_t size() const;

  [[nodiscard]] static bool IsDollPath(std::string_view path) { return path.starts_with(kScheme); }
  // Takes over the Mesh asset loader (after the engine's types are registered).
  static void RegisterLoader();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes_;
};

}  // namespace dd::game
