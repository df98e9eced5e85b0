#pragma once
// Meshes on the GPU, uploaded once: the first draw of a mesh uploads its vertices, later frames
// only look it up. A mesh whose geometry was rebuilt (a new revision) is uploaded again, once.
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

struct GpuMesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  int indexCount = 0;
  // The coarse copy's indices over the same vertices (MeshLod); the mesh's own when it has
  // too few triangles to be made coarser.
  unsigned lodIbo = 0;
  int lodIndexCount = 0;
  bool skinned = false;
  std::uint64_t revision = 0;
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};
  MeshSides sides = MeshSides::Both;
  // Skinned meshes: the uploaded vertices in their bind pose, in the order the indices use, for
  // posing on the CPU (SkinnedStream).
  std::vector<SkinVertex> bindPose;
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
