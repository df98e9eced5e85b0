#pragma once
// Meshes on the GPU, uploaded once: the first draw of a mesh uploads its vertices, later frames
// only look it up. A mesh whose geometry was rebuilt (a new revision) is uploaded again, once.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "frontend/gl/MeshSides.h"

namespace dd::frontend {

struct MeshGeometry {
  std::span<const Vec3> positions;
  std::span<const Vec3> normals;  // may be empty: flat normals are then made per triangle
  std::span<const std::uint32_t> indices;  // may be empty: a plain triangle list
  // Skinned meshes: bone indices (as floats) and weights per vertex, aligned with positions.
  std::span<const Vec4> boneIndices;
  std::span<const Vec4> boneWeights;
};

// A vertex of a skinned mesh in its bind pose, with up to four bones (indices as floats).
struct SkinVertex {
  Vec3 position;
  Vec3 normal;
  Vec4 bones{0.0f};
  Vec4 weights{1, 0, 0, 0};
};

// One level of detail: indices over the mesh's vertices, and how far its surface strays from
// the full mesh's (mesh units; 0 for the full mesh).
struct MeshLevel {
  unsigned ibo = 0;
  int indexCount = 0;
  float error = 0.0f;
};

struct GpuMesh {
  static constexpr int kMaxLevels = 4;
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  int indexCount = 0;
  // levels[0] is the mesh itself (ibo, indexCount); the rest are its coarser copies (MeshLod),
  // coarsest last. A mesh too plain to be made coarser has only the first.
  std::array<MeshLevel, kMaxLevels> levels{};
  int levelCount = 0;
  bool skinned = false;
  std::uint64_t revision = 0;
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};
  MeshSides sides = MeshSides::Both;
  // Skinned meshes: the uploaded vertices in their bind pose, in the order the indices use, for
  // posing on the CPU (SkinnedStream).
  std::vector<SkinVertex> bindPose;

  // The coarsest level whose surface strays no more than `error` (mesh units) from the mesh's.
  [[nodiscard]] int LevelFor(float error) const {
    int level = 0;
    while (level + 1 < levelCount && levels[static_cast<std::size_t>(level + 1)].error <= error) ++level;
    return level;
  }
  [[nodiscard]] const MeshLevel& level(int i) const {
    return levels[static_cast<std::size_t>(std::clamp(i, 0, std::max(levelCount - 1, 0)))];
  }
  [[nodiscard]] int coarsestLevel() const { return std::max(levelCount - 1, 0); }
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The GPU copy of the mesh known by `owner` (the engine's mesh, held weakly so a freed mesh's
  // address is never mistaken for a new one). `geometry` is read only on an upload.
  template <class MeshT, class GeometryFn>
  const GpuMesh* Get(const std::shared_ptr<MeshT>& owner, std::uint64_t revision, GeometryFn&& geometry);
  // The engine's own mesh type; skinned meshes carry their bone weights.
  const GpuMesh* Get(const std::shared_ptr<void>& owner, const Mesh& mesh);

  // Shared instance buffer layout: every mesh's vertex array reads per-instance attributes
  // 3..8 from `instanceBuffer` starting at `byteOffset`.
  static void PointInstances(const GpuMesh& mesh, unsigned instanceBuffer, std::size_t byteOffset);

  // Frees the GPU copies of meshes that no longer exist.
  void Collect();
  [[nodiscard]] std::size_t uploads() const { return uploads_; }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const void> owner;
    GpuMesh gpu;
  };
  bool Upload(GpuMesh& gpu, const MeshGeometry& g);
  std::vector<Vec4> boneIndexScratch_, boneWeightScratch_;
  static void Release(GpuMesh& gpu);

  std::unordered_map<const void*, Entry> entries_;
  std::size_t uploads_ = 0;
};

template <class MeshT, class GeometryFn>
const GpuMesh* MeshCache::Get(const std::shared_ptr<MeshT>& owner, std::uint64_t revision,
                              GeometryFn&& geometry) {
  if (!owner) return nullptr;
  const void* key = owner.get();
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.owner.expired()) {
    Release(it->second.gpu);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e;
    e.owner = std::static_pointer_cast<const void>(std::shared_ptr<const MeshT>(owner));
    e.gpu.revision = revision + 1;  // forces the first upload below
    it = entries_.emplace(key, std::move(e)).first;
  }
  GpuMesh& gpu = it->second.gpu;
  if (gpu.revision != revision) {
    if (!Upload(gpu, geometry())) return nullptr;
    gpu.revision = revision;
  }
  return gpu.indexCount > 0 ? &gpu : nullptr;
}

}  // namespace dd::frontend
