/*
 * Blends each mesh's bones on the CPU and appends the result to one vertex list, which is sent to
 * a single GL buffer. A frame calls Clear, Add for each mesh, Upload, then Bind before each draw,
 * passing the index that Add returned.
 */
#include "frontend/draw/SkinnedStream.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace dd::frontend {

SkinnedStream::SkinnedStream() { vertices_.reserve(16384); }

SkinnedStream::~SkinnedStream() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

void SkinnedStream::Clear() { vertices_.clear(); }

std::uint32_t SkinnedStream::Add(const GpuMesh& mesh, std::span<const Mat4> skin) {
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  // The box starts inverted so the first vertex sets both corners; an empty skin or bind pose
  // leaves it inverted.
  lastMin_ = Vec3(1e30f);
  lastMax_ = Vec3(-1e30f);
  if (skin.empty()) return first;
  const auto last = static_cast<float>(skin.size() - 1);
  for (const SkinVertex& v : mesh.bindPose) {
    Mat4 m(0.0f);
    for (int k = 0; k < 4; ++k) {
      const float w = v.weights[k];
      if (w == 0.0f) continue;
      // An index past the skin takes the last bone: with 20 matrices, 25 reads matrix 19.
      m += skin[static_cast<std::size_t>(std::clamp(v.bones[k], 0.0f, last))] * w;
    }
    const Vec4 p = m * Vec4(v.position, 1.0f);
    lastMin_ = glm::min(lastMin_, Vec3(p));
    lastMax_ = glm::max(lastMax_, Vec3(p));
    vertices_.push_back({Vec3(p), glm::mat3(m) * v.normal});  // the shader normalises
  }
  return first;
}

void SkinnedStream::Upload() {
  if (vertices_.empty()) return;
  // The first upload with vertices makes the GL objects, so construction needs no context.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > vboBytes_) vboBytes_ = std::max(bytes, vboBytes_ * 2);
  // Orphaning lets the driver hand out fresh storage instead of waiting on the last frame.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
}

void SkinnedStream::Bind(const GpuMesh& mesh, std::uint32_t first, int level) const {
  glBindVertexArray(vao_);
  // The index buffer binding belongs to the vertex array, so the array is bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.level(level).ibo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Offsetting the pointers lets the mesh's zero-based indices work unchanged.
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(Vertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(base));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(base + offsetof(Vertex, normal)));
}

}  // namespace dd::frontend
