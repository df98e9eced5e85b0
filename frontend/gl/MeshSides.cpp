#include "frontend/gl/MeshSides.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace dd::frontend {

namespace {

// Vertices that share a position are one corner of the surface (seams split them for their
// normals), so corners are found by position, to a tenth of a millimetre.
struct CornerKey {
  std::int64_t x, y, z;
  bool operator==(const CornerKey&) const = default;
};
struct CornerHash {
  std::size_t operator()(const CornerKey& k) const {
    return static_cast<std::size_t>((k.x * 73856093) ^ (k.y * 19349663) ^ (k.z * 83492791));
  }
};

}  // namespace

MeshSides ClassifySides(std::span<const Vec3> positions, std::span<const Vec3> normals,
                        std::span<const std::uint32_t> indices) {
  if (positions.empty() || normals.size() != positions.size() || indices.size() < 12) return MeshSides::Both;
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 extent = hi - lo;
  const float largest = std::max({extent.x, extent.y, extent.z});
  if (largest <= 0.0f || std::min({extent.x, extent.y, extent.z}) <= largest * 0.01f) return MeshSides::Both;

  std::unordered_map<CornerKey, std::uint32_t, CornerHash> cornerOf;
  std::vector<std::uint32_t> corner(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Vec3 q = positions[i] * 1e4f;
    const CornerKey key{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
    corner[i] = cornerOf.emplace(key, static_cast<std::uint32_t>(cornerOf.size())).first->second;
  }
  // Closed and consistently wound: every edge walked one way by one triangle is walked the other
  // way by another.
  std::unordered_map<std::uint64_t, int> edges;
  edges.reserve(indices.size());
  double outward = 0.0, inward = 0.0;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::uint32_t v[3];
    for (int k = 0; k < 3; ++k) {
      v[k] = indices[t + static_cast<std::size_t>(k)];
      if (v[k] >= positions.size()) return MeshSides::Both;
    }
    const std::uint32_t c[3] = {corner[v[0]], corner[v[1]], corner[v[2]]};
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // degenerate: no edges, no side
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = c[k], b = c[(k + 1) % 3];
      edges[static_cast<std::uint64_t>(a) << 32 | b] += 1;
    }
    const Vec3 face = glm::cross(positions[v[1]] - positions[v[0]], positions[v[2]] - positions[v[0]]);
    const float d = glm::dot(face, normals[v[0]] + normals[v[1]] + normals[v[2]]);
    (d >= 0.0f ? outward : inward) += std::abs(static_cast<double>(d));
  }
  if (edges.empty()) return MeshSides::Both;
  for (const auto& [edge, count] : edges) {
    const std::uint64_t back = (edge & 0xffffffffu) << 32 | (edge >> 32);
    const auto it = edges.find(back);
    if (it == edges.end() || it->second != count) return MeshSides::Both;
  }
  // Which way is outside: the side the normals face, weighted by area, must be clear.
  if (outward >= 0.95 * (outward + inward)) return MeshSides::CounterClockwise;
  if (inward >= 0.95 * (outward + inward)) return MeshSides::Clockwise;
  return MeshSides::Both;
}

void ApplyFaceCulling(MeshSides sides, bool mirrored) {
  if (sides == MeshSides::Both) {
    glDisable(GL_CULL_FACE);
    return;
  }
  // The engine's world is left-handed: a triangle counter-clockwise by the right-hand rule
  // about its outward normal appears clockwise on the screen from outside.
  const bool clockwiseOnScreen = (sides == MeshSides::CounterClockwise) != mirrored;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(clockwiseOnScreen ? GL_CW : GL_CCW);
}

}  // namespace dd::frontend
