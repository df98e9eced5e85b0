#pragma once
// The frame's mesh instances grouped by mesh and material: one instanced draw call per group,
// every instance's transform, base colour and emission in one buffer uploaded once a frame.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "frontend/gl/MeshCache.h"

namespace dd::frontend {

struct MeshInstance {
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  Vec4 emission{0.0f};
};

class InstanceList {
 public:
  InstanceList();
  ~InstanceList();
  InstanceList(const InstanceList&) = delete;
  InstanceList& operator=(const InstanceList&) = delete;

  void Clear();
  // `materialKey` groups instances that share a material (any stable identity). `liesFlat` marks
  // a level surface things stand on (the ground, the track, a mat on it).
  // `level` is the mesh's level of detail (MeshLod) the camera's passes draw it at.
  void Add(const GpuMesh* mesh, const void* materialKey, bool transparent, bool castsShadow,
           const MeshInstance& instance, bool liesFlat = false, int level = 0);
  // Sorts into groups and uploads the instance buffer; call once before the passes. Opaque
  // groups draw nearest first (the depth test then spares shading what they hide), then the
  // level surfaces, the highest first; transparent ones farthest first.
  void Prepare(const Vec3& eye);
  // Draws the opaque (or the transparent) groups with the shader already in use.
  void DrawOpaque() const;
  void DrawTransparent() const;
  // The casters, each as its coarsest copy: a shadow shows no more than the outline.
  void DrawShadowCasters() const;

  static constexpr std::uint32_t kCastsShadowFlag = 2;
  // Calls f(model, mesh) for every instance that casts a shadow (after Prepare).
  template <class F>
  void ForEachCaster(F&& f) const {
    for (const Group& g : groups_)
      if (g.flags & kCastsShadowFlag)
        for (std::uint32_t i = g.first; i < g.first + g.count; ++i) f(sorted_[i].model, *g.mesh);
  }

  [[nodiscard]] std::size_t instanceCount() const { return items_.size(); }
  [[nodiscard]] std::size_t groupCount() const { return groups_.size(); }
  // Triangles one pass over every group draws.
  [[nodiscard]] std::size_t triangleCount() const { return triangles_; }

 private:
  struct Item {
    const GpuMesh* mesh;
    const void* material;
    std::uint32_t flags;  // bit 0 transparent, bit 1 casts shadow, bit 2 mirrored, bit 3 lies flat, bits 4-5 level
    std::uint32_t index;  // into instances_
  };
  struct Group {
    const GpuMesh* mesh;
    std::uint32_t flags;
    std::uint32_t first;
    std::uint32_t count;
    float distance;  // of its nearest instance's centre from the eye
    float top;       // the highest instance's centre
  };
  void DrawGroups(std::uint32_t mask, std::uint32_t want, bool coarsest) const;

  std::vector<Item> items_;
  std::vector<MeshInstance> instances_;
  std::vector<MeshInstance> sorted_;
  std::vector<Group> groups_;
  unsigned buffer_ = 0;
  std::size_t bufferBytes_ = 0;
  std::size_t triangles_ = 0;
};

}  // namespace dd::frontend
