// The coarser copies of a mesh: each with a fraction of the triangles over the same vertices,
// still facing the way the original faced, with a measured stray that grows copy by copy; and
// the drawer's pick of the coarsest copy a given stray allows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderAssets.h"
#include "frontend/gl/MeshCache.h"
#include "frontend/gl/MeshLod.h"

namespace dd::frontend {
namespace {

TEST(MeshLod, RecipeShapesKeepTheirOutlineWithAFractionOfTheTriangles) {
  struct Case {
    const char* recipe;
    float size;    // the shape's largest extent
    float atMost;  // of the original triangles, in the coarsest copy
  };
  const Case cases[] = {{"mesh:sphere?radius=0.5&segments=24&rings=16", 1.0f, 0.3f},
                        {"mesh:sphere?radius=0.5&segments=16&rings=10", 1.0f, 0.5f},
                        {"mesh:capsule?radius=0.3&height=1.6&segments=24&rings=8", 1.6f, 0.4f},
                        {"mesh:torus?radius=1&tube=0.4&segments=32&sides=12", 2.8f, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const auto mesh = RenderAssets::Global().GetMesh(c.recipe);
    ASSERT_NE(mesh, nullptr);
    const std::vector<LevelIndices> levels = SimplifiedLevels(mesh->positions, mesh->normals, mesh->indices, 3);
    ASSERT_FALSE(levels.empty());
    std::size_t previous = mesh->indices.size();
    float previousError = 0.0f;
    for (const LevelIndices& level : levels) {
      ASSERT_EQ(level.indices.size() % 3, 0u);
      EXPECT_LE(level.indices.size() * 4, previous * 3) << "each copy is a quarter coarser at least";
      EXPECT_GE(level.error, previousError);
      EXPECT_LE(level.error, 0.08f * c.size) << "the outline is kept";
      previous = level.indices.size();
      previousError = level.error;
    }
    const std::vector<std::uint32_t>& coarsest = levels.back().indices;
    EXPECT_LE(static_cast<float>(coarsest.size()), c.atMost * static_cast<float>(mesh->indices.size()));
    // Every corner is one of the mesh's own vertices (a posed copy of them draws it too), and
    // every triangle faces out as the shape's normals do there.
    int facingOut = 0;
    for (std::size_t t = 0; t < coarsest.size(); t += 3) {
      ASSERT_LT(coarsest[t], mesh->positions.size());
      ASSERT_LT(coarsest[t + 1], mesh->positions.size());
      ASSERT_LT(coarsest[t + 2], mesh->positions.size());
      const Vec3 a = mesh->positions[coarsest[t]], b = mesh->positions[coarsest[t + 1]],
                 d = mesh->positions[coarsest[t + 2]];
      const Vec3 n = mesh->normals[coarsest[t]] + mesh->normals[coarsest[t + 1]] + mesh->normals[coarsest[t + 2]];
      if (glm::dot(glm::cross(b - a, d - a), n) > 0.0f) ++facingOut;
    }
    EXPECT_GE(facingOut * 100, static_cast<int>(coarsest.size() / 3) * 95) << "triangles turned over";
  }
}

TEST(MeshLod, MeshesThatCannotBeMadeCoarserHaveNoCopies) {
  const std::vector<Vec3> none;
  const std::vector<Vec3> one = {Vec3(1.0f), Vec3(1.0f), Vec3(1.0f)};
  EXPECT_TRUE(SimplifiedLevels(one, none, std::vector<std::uint32_t>{0, 1, 2}, 3).empty()) << "no extent";
  const std::vector<Vec3> tri = {Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  EXPECT_TRUE(SimplifiedLevels(tri, none, std::vector<std::uint32_t>{0, 1, 7}, 3).empty()) << "an index past the vertices";
  EXPECT_TRUE(SimplifiedLevels(tri, none, std::vector<std::uint32_t>{0, 1}, 3).empty()) << "not whole triangles";
  EXPECT_TRUE(SimplifiedLevels(tri, none, std::vector<std::uint32_t>{0, 1, 2}, 3).empty()) << "one triangle";
  const auto box = RenderAssets::Global().GetMesh("mesh:box?size=1");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(SimplifiedLevels(box->positions, box->normals, box->indices, 3).empty()) << "a box is all corners";
}

TEST(MeshLod, TheDrawerPicksTheCoarsestCopyTheStrayAllows) {
  GpuMesh mesh;
  mesh.levels = {MeshLevel{1, 300, 0.0f}, MeshLevel{2, 150, 0.01f}, MeshLevel{3, 75, 0.03f}, MeshLevel{4, 36, 0.07f}};
  mesh.levelCount = 4;
  const struct {
    float stray;
    int level;
  } cases[] = {{0.0f, 0}, {0.009f, 0}, {0.01f, 1}, {0.05f, 2}, {0.07f, 3}, {10.0f, 3}, {-1.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(mesh.LevelFor(c.stray), c.level) << c.stray;
  EXPECT_EQ(mesh.coarsestLevel(), 3);
  EXPECT_EQ(mesh.level(9).ibo, 4u) << "held to the levels it has";
  mesh.levelCount = 1;
  EXPECT_EQ(mesh.LevelFor(10.0f), 0) << "a mesh with no copies is drawn whole";
  EXPECT_EQ(mesh.coarsestLevel(), 0);
}

}  // namespace
}  // namespace dd::frontend
