/*
 * Checks meshes built from recipe strings, from the text of the path to the finished geometry.
 * Paths go through the global RenderAssets cache, which reduces them to one mesh per geometry and
 * remembers those that failed. The tests compare the pointers it hands out, measure the shapes,
 * count the warnings for bad recipes and bend a mesh with bones. Since the cache outlives each
 * test, the fixture empties it on both sides of every one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

class MeshRecipeTest : public testing::Test {
 protected:
  // Mesh counts and once-only warnings depend on what was asked for earlier, so each test has to
  // start from an empty cache.
  void SetUp() override { RenderAssets::Global().Clear(); }
  void TearDown() override { RenderAssets::Global().Clear(); }
};

TEST_F(MeshRecipeTest, OneInstancePerGeometryWhateverTheSpelling) {
  auto& assets = RenderAssets::Global();
  auto a = assets.GetMesh("mesh:cone?height=1.2&bottom=0.5&top=0.1");
  auto b = assets.GetMesh("mesh:cone?top=0.1&bottom=0.5&height=1.2");
  // Writing out a parameter at its default value, here 24 segments, must not make a second mesh.
  auto c = assets.GetMesh("mesh:cone?height=1.2&bottom=0.5&top=0.1&segments=24");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  auto cyl = assets.GetMesh("mesh:cylinder?radius=0.5&height=2");
  // A cylinder is a cone whose two radii are equal, so both recipes answer one mesh. That leaves
  // two in the cache after five paths.
  EXPECT_EQ(cyl, assets.GetMesh("mesh:cone?bottom=0.5&top=0.5&height=2"));
  EXPECT_NE(cyl, a);
  EXPECT_EQ(assets.meshCount(), 2u);

  // Through an asset field, as content authors it.
  RegisterRenderTypes(TypeRegistry::Global());
  World world;
  InstallRenderSystems(world);
  auto* f = world.CreateObject("Dress")->AddComponent<MeshFilter>();
  f->mesh = Asset<Mesh>("mesh:cone?height=1.2&bottom=0.5&top=0.1");
  EXPECT_EQ(f->sharedMesh(), a.get());
}

// Expected sizes follow from the parameters. The torus reaches 0.5 + 0.1 from its axis, so it is
// 1.2 wide and 0.2 high; the capsule's height of 2 includes its round ends, and its width is twice
// the radius, 0.5.
TEST_F(MeshRecipeTest, EveryShapeIsClosedOverItsBoundsWithOutwardWinding) {
  struct Case {
    const char* path;
    Vec3 size;
  };
  const Case cases[] = {
      {"mesh:box?x=2&y=1&z=0.5", {2, 1, 0.5f}},
      {"mesh:plane?width=3&depth=2&segments=4", {3, 0, 2}},
      {"mesh:sphere?radius=0.5", {1, 1, 1}},
      {"mesh:capsule?radius=0.25&height=2", {0.5f, 2, 0.5f}},
      {"mesh:cylinder?radius=0.5&height=2", {1, 2, 1}},
      {"mesh:cone?height=1.2&bottom=0.5&top=0.1", {1, 1.2f, 1}},
      {"mesh:cone?height=1&bottom=0.5", {1, 1, 1}},
      {"mesh:torus?radius=0.5&tube=0.1", {1.2f, 0.2f, 1.2f}},
  };
  for (const Case& c : cases) {
    auto m = RenderAssets::Global().GetMesh(c.path);
    ASSERT_NE(m, nullptr) << c.path;
    ASSERT_GT(m->triangleCount(), 0u) << c.path;
    ASSERT_EQ(m->normals.size(), m->positions.size()) << c.path;
    ASSERT_EQ(m->uvs.size(), m->positions.size()) << c.path;
    const Vec3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.path;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.path;
    EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.path;
    EXPECT_NEAR(glm::length(m->bounds().center()), 0.0f, 1e-3f) << c.path << " is centred";
    int inward = 0;
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const std::uint32_t i0 = m->indices[t], i1 = m->indices[t + 1], i2 = m->indices[t + 2];
      // Checked before the indices are used, as the next lines read positions and normals through
      // them.
      ASSERT_LT(std::max({i0, i1, i2}), m->positions.size()) << c.path;
      // The cross product of two edges points to the side from which the corners run
      // counter-clockwise. Its dot product with the summed vertex normals is positive when winding
      // and normals agree; a triangle without area gives zero and is counted as a failure too.
      const Vec3 face = glm::cross(m->positions[i1] - m->positions[i0], m->positions[i2] - m->positions[i0]);
      const Vec3 n = m->normals[i0] + m->normals[i1] + m->normals[i2];
      if (glm::dot(face, n) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.path;
    for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << c.path;
  }
}

TEST_F(MeshRecipeTest, BadRecipesWarnOnceAndGiveNothingOrDefaults) {
  LogCapture logs;
  auto& assets = RenderAssets::Global();
  // Both asks give null, but only the first may warn: the cache keeps the failure as well as the
  // successes.
  EXPECT_EQ(assets.GetMesh("mesh:pyramid?height=1"), nullptr);
  EXPECT_EQ(assets.GetMesh("mesh:pyramid?height=1"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "pyramid"), 1) << "a failed path is remembered";
  EXPECT_EQ(assets.GetMesh("meshes/dress.json"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "meshes/dress.json"), 1);

  logs.Clear();
  // Both parameters are wrong on purpose: one has a value that is no number, the other a misspelt
  // name. Each gets its own warning and the sphere is still built, with the default radius of 0.5
  // and so a width of 1.
  auto m = assets.GetMesh("mesh:sphere?radius=big&segmnts=8");
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->bounds().size().x, 1.0f, 1e-3f) << "the default radius";
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'radius=big' is not a number"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "unknown parameter 'segmnts'"), 1);
}

TEST_F(MeshRecipeTest, BonesBendARecipeMeshInTheSkinnedRenderer) {
  auto m = RenderAssets::Global().GetMesh("mesh:cylinder?radius=0.2&height=2&bones=3");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->skinned());
  ASSERT_EQ(m->bindposes.size(), 3u);
  // Weights that did not sum to one would scale a vertex towards or away from the origin as it is
  // skinned.
  for (const BoneWeight& w : m->boneWeights)
    ASSERT_NEAR(w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3], 1.0f, 1e-5f);

  World world;
  InstallRenderSystems(world);
  SceneObject* body = world.CreateObject("Body");
  SceneObject* bones[3];
  for (int i = 0; i < 3; ++i) {
    bones[i] = world.CreateObject("Bone" + std::to_string(i), body);
    // The bones stand at y = -1, 0 and 1, spread evenly over a cylinder of height 2 centred on the
    // origin. These are the places the bind poses expect, so the first bake changes nothing.
    bones[i]->transform().SetLocalPosition({0, -1.0f + static_cast<float>(i), 0});
  }
  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->SetSharedMesh(m);
  skin->bones = {bones[0], bones[1], bones[2]};

  Mesh rest;
  skin->BakeMesh(rest);
  EXPECT_NEAR(rest.bounds().size().y, 2.0f, 1e-4f) << "bones at their bind places: no change";

  // Raising the top bone stretches the top end only.
  bones[2]->transform().SetLocalPosition({0, 2.0f, 0});
  Mesh bent;
  skin->BakeMesh(bent);
  EXPECT_NEAR(bent.bounds().max.y, 2.0f, 1e-4f);
  EXPECT_NEAR(bent.bounds().min.y, -1.0f, 1e-4f);

  // A mesh taken from elsewhere follows these bones once bound to them.
  skin->bones = {bones[0], bones[1]};
  skin->rootBone = bones[0];
  Mesh partly;
  skin->BakeMesh(partly);
  // The top end sits level with its bone's bind place at y = 1. With the root bone at y = -1
  // standing in, it lands at -1, on the bottom end.
  EXPECT_NEAR(partly.bounds().max.y, -1.0f, 1e-4f) << "the missing top bone counts as the root bone";
}

}  // namespace
}  // namespace dd
