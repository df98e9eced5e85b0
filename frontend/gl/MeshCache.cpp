/*
 * Turns mesh geometry into GL buffers, holds them in entries tied to an owner, and frees them once
 * that owner has expired. Get describes a Mesh as plain geometry for the keyed overload, while
 * Upload builds the vertices, bounds, vertex array and index levels from such geometry.
 * PointInstances then aims a mesh's vertex array at its share of an instance buffer before a draw.
 * Upload, Release, PointInstances and the destructor need a current GL context.
 */
#include "frontend/gl/MeshCache.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "frontend/gl/MeshLod.h"

namespace dd::frontend {

namespace {
// What the GPU keeps of a vertex; a skinned mesh's bones stay on the CPU with its bind pose.
struct GpuVertex {
  // Attributes 0 and 1 are set up in Upload from this layout; a new field needs an attribute there
  // too.
  Vec3 position;
  Vec3 normal;
};
// 24 floats are 96 bytes, read as six four-float attributes: four for the matrix, then colour,
// then emission. The instance data written to the buffer must keep that order.
constexpr std::size_t kInstanceStride = sizeof(float) * 24;  // model matrix, colour, emission
// Meshes of fewer triangles are drawn as they are everywhere.
constexpr std::size_t kLodMinTriangles = 64;
}  // namespace

MeshCache::~MeshCache() {
  for (auto& [key, e] : entries_) Release(e.gpu);
}

// Zeroing the names makes a second call harmless, and Upload relies on that by releasing first.
void MeshCache::Release(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  // Level 0 shares gpu.ibo, which is deleted below, so the loop starts at 1.
  for (int i = 1; i < gpu.levelCount; ++i) glDeleteBuffers(1, &gpu.levels[static_cast<std::size_t>(i)].ibo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu.vao = gpu.vbo = gpu.ibo = 0;
  gpu.indexCount = 0;
  gpu.levels = {};
  gpu.levelCount = 0;
  gpu.bindPose.clear();
  gpu.bindPose.shrink_to_fit();
}

// Rebuilds gpu in place. Geometry that yields no vertices or indices leaves it without buffers,
// still returns true and is not counted in uploads_.
bool MeshCache::Upload(GpuMesh& gpu, const MeshGeometry& g) {
  Release(gpu);
  std::vector<SkinVertex> verts;
  std::vector<std::uint32_t> idx;
  // Smooth shading needs exactly one normal per position; any other count falls to the faceted
  // path.
  const bool smooth = g.normals.size() == g.positions.size() && !g.normals.empty();
  if (smooth) {
    verts.resize(g.positions.size());
    // Bones count only when each vertex has both indices and weights. Otherwise every vertex gets
    // full weight on bone 0 as a placeholder and the mesh is not marked skinned.
    const bool skin = g.boneIndices.size() == verts.size() && g.boneWeights.size() == verts.size();
    for (std::size_t i = 0; i < verts.size(); ++i) {
      verts[i] = {g.positions[i], g.normals[i], skin ? g.boneIndices[i] : Vec4(0.0f),
                  skin ? g.boneWeights[i] : Vec4(1, 0, 0, 0)};
    }
    gpu.skinned = skin;
    if (g.indices.empty()) {
      idx.resize(verts.size());
      for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
    } else {
      idx.assign(g.indices.begin(), g.indices.end());
    }
  } else {
    // Without normals each triangle gets its own face normal: faceted, as a low-poly prop is.
    const std::size_t n = g.indices.empty() ? g.positions.size() : g.indices.size();
    // A trailing partial triangle is dropped: 8 corners give triangles at 0 and 3, and 6 + 2 < 8
    // fails.
    for (std::size_t t = 0; t + 2 < n; t += 3) {
      Vec3 p[3];
      std::size_t src[3];
      for (int k = 0; k < 3; ++k) {
        const std::size_t i = g.indices.empty() ? t + k : g.indices[t + k];
        src[k] = i < g.positions.size() ? i : 0;
        p[k] = i < g.positions.size() ? g.positions[i] : Vec3(0.0f);
      }
      Vec3 nrm = glm::cross(p[1] - p[0], p[2] - p[0]);
      const float len = glm::length(nrm);
      // A triangle with no area has no direction, and dividing by its zero length would give NaN,
      // so it takes straight up.
      nrm = len > 1e-12f ? nrm / len : Vec3(0, 1, 0);
      const bool skin = g.boneIndices.size() == g.positions.size() && g.boneWeights.size() == g.positions.size();
      gpu.skinned = skin;
      for (int k = 0; k < 3; ++k) {
        // Corners are never shared here, since neighbouring faces need different normals at the
        // same position.
        idx.push_back(static_cast<std::uint32_t>(verts.size()));
        verts.push_back({p[k], nrm, skin ? g.boneIndices[src[k]] : Vec4(0.0f),
                         skin ? g.boneWeights[src[k]] : Vec4(1, 0, 0, 0)});
      }
    }
  }
  for (std::uint32_t& i : idx)
    if (i >= verts.size()) i = 0;  // a broken index draws a degenerate triangle, never reads past
  if (verts.empty() || idx.empty()) return true;
  gpu.boundsMin = gpu.boundsMax = verts[0].position;
  std::vector<Vec3> positions(verts.size()), normals(verts.size());
  std::vector<GpuVertex> uploaded(verts.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    gpu.boundsMin = glm::min(gpu.boundsMin, verts[i].position);
    gpu.boundsMax = glm::max(gpu.boundsMax, verts[i].position);
    positions[i] = verts[i].position;
    normals[i] = verts[i].normal;
    uploaded[i] = {verts[i].position, verts[i].normal};
  }
  gpu.sides = ClassifySides(positions, normals, idx);

  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded.size() * sizeof(GpuVertex)),
               uploaded.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  // The vertex array records this binding, so it must be made while gpu.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  // Attributes 3 to 8 step once per instance, not per vertex. Their buffer and offsets are still
  // unset here; PointInstances supplies them before a draw.
  for (GLuint a = 3; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(idx.size());
  // The full mesh is level 0, with no error and no index buffer of its own.
  gpu.levels[0] = {gpu.ibo, gpu.indexCount, 0.0f};
  gpu.levelCount = 1;
  // Flat-shaded meshes keep a vertex per corner, so no edge of theirs could collapse; they are
  // the low-poly props that need no copies.
  if (smooth && idx.size() >= kLodMinTriangles * 3) {
    // One level fewer than the array holds is asked for, because level 0 is taken. Each copy
    // indexes the same vertex buffer, so it costs only its indices.
    for (LevelIndices& lod : SimplifiedLevels(positions, normals, idx, GpuMesh::kMaxLevels - 1)) {
      MeshLevel& level = gpu.levels[static_cast<std::size_t>(gpu.levelCount++)];
      glGenBuffers(1, &level.ibo);
      // Filled through a target no vertex array keeps, and bound as indices when drawn.
      glBindBuffer(GL_COPY_WRITE_BUFFER, level.ibo);
      glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(lod.indices.size() * sizeof(std::uint32_t)),
                   lod.indices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
      level.indexCount = static_cast<int>(lod.indices.size());
      level.error = lod.error;
    }
  }
  // The move empties verts, so it has to come after every other use of them.
  if (gpu.skinned) gpu.bindPose = std::move(verts);
  ++uploads_;
  return true;
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<void>& owner, const Mesh& mesh) {
  return Get(owner, 0, [&]() {
    MeshGeometry g{mesh.positions, mesh.normals, mesh.indices, {}, {}};
    // A skinned mesh whose weights do not match its positions in number is passed on without
    // bones.
    if (mesh.skinned() && mesh.boneWeights.size() == mesh.positions.size()) {
      boneIndexScratch_.resize(mesh.positions.size());
      boneWeightScratch_.resize(mesh.positions.size());
      const int maxBone = static_cast<int>(mesh.bindposes.size()) - 1;
      for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const BoneWeight& w = mesh.boneWeights[i];
        for (int k = 0; k < 4; ++k) {
          // A bone index outside the bind poses would read past the shader's array.
          const int b = w.index[static_cast<std::size_t>(k)];
          // With 12 bind poses maxBone is 11, so -1 and 12 both become bone 0 while the weight
          // stays as it was. Without bind poses maxBone is -1 and every index becomes 0.
          boneIndexScratch_[i][k] = static_cast<float>(b < 0 || b > maxBone ? 0 : b);
          boneWeightScratch_[i][k] = w.weight[static_cast<std::size_t>(k)];
        }
      }
      g.boneIndices = boneIndexScratch_;
      g.boneWeights = boneWeightScratch_;
    }
    return g;
  });
}

// Leaves the mesh's vertex array bound, ready for the draw. The offsets are stored in that array,
// so another range or buffer needs another call.
void MeshCache::PointInstances(const GpuMesh& mesh, unsigned instanceBuffer, std::size_t byteOffset) {
  glBindVertexArray(mesh.vao);
  // glVertexAttribPointer takes the buffer bound at the time of the call, so this bind must come
  // first.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto stride = static_cast<GLsizei>(kInstanceStride);
  for (GLuint k = 0; k < 6; ++k)
    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(byteOffset + k * 4 * sizeof(float)));
}

// Frees the entries whose owner is gone. A GpuMesh pointer obtained for such an owner must not be
// used after this.
void MeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Release(it->second.gpu);
      // erase returns the next entry, so the loop advances by itself only when nothing was
      // removed.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dd::frontend
