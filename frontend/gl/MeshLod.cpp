#include "frontend/gl/MeshLod.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace dd::frontend {

std::vector<std::uint32_t> ClusterIndices(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                          std::span<const std::uint32_t> indices, int cells) {
  std::vector<std::uint32_t> out;
  if (positions.empty() || indices.size() < 3 || cells < 1) return out;
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (side <= 0.0f) return out;
  const float inv = static_cast<float>(cells) / side;
  const auto cellOf = [&](const Vec3& p) {
    const auto axis = [&](float v, float l) {
      return static_cast<std::uint64_t>(std::clamp(static_cast<int>((v - l) * inv), 0, cells));
    };
    return axis(p.x, lo.x) | axis(p.y, lo.y) << 21 | axis(p.z, lo.z) << 42;
  };
  // Each cell's mean, then the cell's vertex nearest to it stands for the whole cell.
  struct Cell {
    Vec3 sum{0.0f};
    int count = 0;
    std::uint32_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
  };
  std::unordered_map<std::uint64_t, Cell> grid;
  std::vector<std::uint64_t> keyOf(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    keyOf[i] = cellOf(positions[i]);
    Cell& c = grid[keyOf[i]];
    c.sum += positions[i];
    ++c.count;
  }
  for (std::size_t i = 0; i < positions.size(); ++i) {
    Cell& c = grid[keyOf[i]];
    const float d = glm::length(positions[i] - c.sum / static_cast<float>(c.count));
    if (d < c.bestDistance) {
      c.bestDistance = d;
      c.best = static_cast<std::uint32_t>(i);
    }
  }
  std::unordered_set<std::uint64_t> seen;  // a triangle the merge made twice is drawn once
  out.reserve(indices.size() / 2);
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::array<std::uint32_t, 3> v{};
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = indices[t + static_cast<std::size_t>(k)];
      if (i >= positions.size()) {
        valid = false;
        break;
      }
      v[static_cast<std::size_t>(k)] = grid[keyOf[i]].best;
    }
    if (!valid || v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    // The same three corners in the same turn are the same triangle, whichever comes first.
    const auto first = static_cast<std::size_t>(std::min_element(v.begin(), v.end()) - v.begin());
    const std::uint64_t key = static_cast<std::uint64_t>(v[first]) << 42 |
                              static_cast<std::uint64_t>(v[(first + 1) % 3]) << 21 | v[(first + 2) % 3];
    if (v[first] < (1u << 21) && v[(first + 1) % 3] < (1u << 21) && v[(first + 2) % 3] < (1u << 21) &&
        !seen.insert(key).second)
      continue;
    out.insert(out.end(), v.begin(), v.end());
  }
  if (normals.size() == positions.size()) {
    // Turned over against the way the mesh's own triangles wind about their normals (either
    // way round, as long as most agree).
    const auto facing = [&](std::span<const std::uint32_t> list) {
      std::size_t along = 0;
      for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
        if (list[t] >= positions.size() || list[t + 1] >= positions.size() || list[t + 2] >= positions.size()) continue;
        const Vec3 &a = positions[list[t]], &b = positions[list[t + 1]], &c = positions[list[t + 2]];
        const Vec3 n = normals[list[t]] + normals[list[t + 1]] + normals[list[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) ++along;
      }
      return along;
    };
    const bool alongNormals = facing(indices) * 2 >= indices.size() / 3;
    const std::size_t triangles = out.size() / 3, along = facing(out);
    const std::size_t turned = alongNormals ? triangles - along : along;
    if (turned * 20 > triangles) out.clear();
  }
  return out;
}

}  // namespace dd::frontend
