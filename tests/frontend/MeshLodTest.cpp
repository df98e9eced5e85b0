// The coarse copy of a mesh: far fewer triangles over the same vertices, each still facing the
// way its original faced, and nothing left of a shape too small for the grid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderAssets.h"
#include "frontend/gl/MeshLod.h"

namespace dd::frontend {
namespace {

TEST(MeshLod, RecipeShapesKeepTheirOutlineWithAFractionOfTheTriangles) {
  struct Case {
    const char* recipe;
    float atMost;  // of the original triangles
  };
  const Case cases[] = {{"mesh:sphere?radius=0.5&segments=24&rings=16", 0.4f},
                        {"mesh:capsule?radius=0.3&height=1.6&segments=24&rings=8", 0.5f},
                        {"mesh:torus?radius=1&tube=0.4&segments=32&sides=12", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const auto mesh = RenderAssets::Global().GetMesh(c.recipe);
    ASSERT_NE(mesh, nullptr);
    const std::vector<std::uint32_t> lod = ClusterIndices(mesh->positions, mesh->normals, mesh->indices, 6);
    ASSERT_FALSE(lod.empty());
    ASSERT_EQ(lod.size() % 3, 0u);
    EXPECT_LE(static_cast<float>(lod.size()), c.atMost * static_cast<float>(mesh->indices.size()));
    // Every corner is one of the mesh's own vertices (a posed copy of them draws it too), and
    // every triangle faces out as the shape's normals do there.
    Vec3 centre(0.0f);
    for (const Vec3& p : mesh->positions) centre += p;
    centre /= static_cast<float>(mesh->positions.size());
    int facingOut = 0;
    for (std::size_t t = 0; t < lod.size(); t += 3) {
      ASSERT_LT(lod[t], mesh->positions.size());
      ASSERT_LT(lod[t + 1], mesh->positions.size());
      ASSERT_LT(lod[t + 2], mesh->positions.size());
      const Vec3 a = mesh->positions[lod[t]], b = mesh->positions[lod[t + 1]], d = mesh->positions[lod[t + 2]];
      const Vec3 n = mesh->normals[lod[t]] + mesh->normals[lod[t + 1]] + mesh->normals[lod[t + 2]];
      if (glm::dot(glm::cross(b - a, d - a), n) > 0.0f) ++facingOut;
    }
    EXPECT_GE(facingOut * 100, static_cast<int>(lod.size() / 3) * 95) << "triangles turned over";
  }
}

TEST(MeshLod, ShapesThinnerThanACellHaveNoCoarseCopy) {
  // A thin ring's cells take in both sides of its tube, and the merge would turn its triangles
  // over: a copy that would show holes where back faces are culled is not made.
  const auto ring = RenderAssets::Global().GetMesh("mesh:torus?radius=1&tube=0.1&segments=32&sides=12");
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ClusterIndices(ring->positions, ring->normals, ring->indices, 6).empty());
}

TEST(MeshLod, DegenerateInputsGiveNothingRatherThanBadIndices) {
  const std::vector<Vec3> one = {Vec3(1.0f), Vec3(1.0f), Vec3(1.0f)};
  const std::vector<Vec3> none;
  EXPECT_TRUE(ClusterIndices(one, none, std::vector<std::uint32_t>{0, 1, 2}, 6).empty()) << "no extent";
  const std::vector<Vec3> tri = {Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  EXPECT_TRUE(ClusterIndices(tri, none, std::vector<std::uint32_t>{0, 1, 7}, 6).empty()) << "an index past the vertices";
  EXPECT_EQ(ClusterIndices(tri, none, std::vector<std::uint32_t>{0, 1, 2}, 6), (std::vector<std::uint32_t>{0, 1, 2}))
      << "a triangle across the grid stays";
}

}  // namespace
}  // namespace dd::frontend
