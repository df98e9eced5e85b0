#include "frontend/gl/MeshLod.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>

namespace dd::frontend {

namespace {
// Each copy aims at half the triangles of the one before, but stops where its surface would
// stray further than this share of the mesh's size (the last: past it a sphere stops reading as
// round even in a shadow).
constexpr std::array<float, 3> kMostStray = {0.012f, 0.03f, 0.07f};

// Triangles of `list` that face away from their corners' normals: where a copy folded a thin
// shape onto itself, they would show as holes where back faces are culled.
std::size_t TurnedOver(std::span<const Vec3> positions, std::span<const Vec3> normals, std::span<const std::uint32_t> list) {
  std::size_t turned = 0;
  for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
    const Vec3 &a = positions[list[t]], &b = positions[list[t + 1]], &c = positions[list[t + 2]];
    const Vec3 n = normals[list[t]] + normals[list[t + 1]] + normals[list[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) ++turned;
  }
  return turned;
}
}  // namespace

std::vector<LevelIndices> SimplifiedLevels(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                           std::span<const std::uint32_t> indices, int levels) {
  std::vector<LevelIndices> out;
  if (positions.empty() || indices.size() < 3 || indices.size() % 3 != 0) return out;
  for (std::uint32_t i : indices)
    if (i >= positions.size()) return out;
  // Join the vertices a seam split: the same place, facing the same way.
  std::vector<std::uint32_t> joined(indices.size());
  if (normals.size() == positions.size()) {
    struct PlaceAndFacing {
      Vec3 position, normal;
    };
    std::vector<PlaceAndFacing> keys(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) keys[i] = {positions[i], normals[i]};
    meshopt_generateShadowIndexBuffer(joined.data(), indices.data(), indices.size(), keys.data(), keys.size(),
                                      sizeof(PlaceAndFacing), sizeof(PlaceAndFacing));
  } else {
    std::copy(indices.begin(), indices.end(), joined.begin());
  }
  const float scale = meshopt_simplifyScale(&positions[0].x, positions.size(), sizeof(Vec3));
  // Every copy is made from the mesh itself, so its stray is measured against the mesh's own
  // surface, not the copy before it.
  std::size_t previous = indices.size();
  const int count = std::min(levels, static_cast<int>(kMostStray.size()));
  for (int level = 0; level < count; ++level) {
    std::vector<std::uint32_t> coarser(joined.size());
    float stray = 0.0f;
    const std::size_t target = std::max<std::size_t>(3, (previous / 6) * 3);
    const std::size_t n = meshopt_simplify(coarser.data(), joined.data(), joined.size(), &positions[0].x,
                                           positions.size(), sizeof(Vec3), target,
                                           kMostStray[static_cast<std::size_t>(level)], 0, &stray);
    if (n < 3) break;
    if (n * 4 > previous * 3) continue;  // held by the stray allowed: the next allows more
    coarser.resize(n);
    if (normals.size() == positions.size() && TurnedOver(positions, normals, coarser) * 20 > n / 3) break;
    out.push_back({std::move(coarser), stray * scale});
    previous = n;
  }
  return out;
}

}  // namespace dd::frontend
