#pragma once
// Triangle mesh data shared by every renderer that draws it. Meshes come from recipes (see
// MeshRecipe) and are shared through Asset<Mesh>; code that wants to change one makes a copy.
// Triangles wind so that cross(b - a, c - a) points out of the surface: clockwise seen from
// outside in this left-handed world.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dd {

// Up to four bones per vertex; weights sum to 1.
struct BoneWeight {
  std::array<int, 4> index{0, 0, 0, 0};
  std::array<float, 4> weight{1, 0, 0, 0};
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  [[nodiscard]] Vec3 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  static constexpr const char* kAssetType = "Mesh";

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  // Skinning: one weight per vertex, one bind pose (inverse bone matrix at rest) per bone.
  std::vector<BoneWeight> boneWeights;
  std::vector<Mat4> bindposes;

  [[nodiscard]] std::size_t vertexCount() const { return positions.size(); }
  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
  [[nodiscard]] bool skinned() const { return !boneWeights.empty() && !bindposes.empty(); }
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }

  void RecalculateBounds();
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();

 private:
  Bounds bounds_;
};

}  // namespace dd
