#pragma once
// The frame's skinned renderers posed on the CPU: each one's bind-pose vertices, moved by its
// bones, go into one vertex buffer streamed once a frame, which the plain lit and shadow shaders
// then draw as they are. A software rasteriser runs vertex shaders on one thread, once per pass;
// blending four bone matrices per vertex there, in the shadow pass and again in the lit one,
// cost more than the whole rest of a frame's vertices.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "frontend/gl/MeshCache.h"

namespace dd::frontend {

class SkinnedStream {
 public:
  SkinnedStream();
  ~SkinnedStream();
  SkinnedStream(const SkinnedStream&) = delete;
  SkinnedStream& operator=(const SkinnedStream&) = delete;

  void Clear();
  // Poses `mesh` (its bind pose kept by the cache) with `skin`, each bone's world matrix times
  // its bind pose; answers the mesh's first vertex in the stream.
  std::uint32_t Add(const GpuMesh& mesh, std::span<const Mat4> skin);
  // The world-space box of the vertices the last Add posed.
  [[nodiscard]] Vec3 lastMin() const { return lastMin_; }
  [[nodiscard]] Vec3 lastMax() const { return lastMax_; }
  // Sends what was added; once, before the passes.
  void Upload();
  // Binds the stream's vertex array for drawing `mesh` posed from `first`. The per-instance
  // attributes (3..8) are not arrays here: the caller sets them as constants.
  // `level` is the mesh's level of detail whose indices are bound (MeshLod).
  void Bind(const GpuMesh& mesh, std::uint32_t first, int level = 0) const;

  [[nodiscard]] std::size_t vertexCount() const { return vertices_.size(); }

 private:
  struct Vertex {
    Vec3 position;
    Vec3 normal;
  };
  std::vector<Vertex> vertices_;
  Vec3 lastMin_{0.0f}, lastMax_{0.0f};
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  std::size_t vboBytes_ = 0;
};

}  // namespace dd::frontend
