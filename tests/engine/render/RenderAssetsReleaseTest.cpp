/*
 * Checks which cached render assets ReleaseUnused lets go. An asset stays while a shared pointer
 * outside the cache holds it, and the returned number counts meshes, materials and textures
 * together. Failed paths are remembered separately and survive a release.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace dd {
namespace {

class RenderAssetsReleaseTest : public testing::Test {
 protected:
  void SetUp() override { RenderAssets::Global().Clear(); }
  void TearDown() override { RenderAssets::Global().Clear(); }
  RenderAssets& assets = RenderAssets::Global();
};

TEST_F(RenderAssetsReleaseTest, OnlyWhatNothingHoldsIsLetGo) {
  std::shared_ptr<Mesh> held = assets.GetMesh("mesh:sphere?radius=0.5");
  // A weak pointer does not keep the mesh alive: the shared pointer returned here ends with the
  // statement, leaving the cache as sole holder. It also lets the test see the mesh go.
  std::weak_ptr<Mesh> dropped = assets.GetMesh("mesh:box?size=2");
  // Two spellings of one geometry share one mesh; neither spelling is a user.
  std::weak_ptr<Mesh> spelt = assets.GetMesh("mesh:cone?height=1");
  (void)assets.GetMesh("mesh:cone?height=1&bottom=0.5");
  std::shared_ptr<Material> material = assets.GetMaterial("material:Kept?color=#FF0000FF");
  std::weak_ptr<Texture> texture = assets.GetTexture("texture:solid?color=#00FF00FF");
  ASSERT_EQ(assets.meshCount(), 3u);

  EXPECT_EQ(assets.ReleaseUnused(), 3u);  // the box, the cone, the texture
  EXPECT_TRUE(dropped.expired());
  EXPECT_TRUE(spelt.expired());
  EXPECT_TRUE(texture.expired());
  EXPECT_EQ(assets.meshCount(), 1u);
  EXPECT_EQ(assets.GetMesh("mesh:sphere?radius=0.5"), held);
  EXPECT_EQ(assets.GetMaterial("material:Kept?color=#FF0000FF"), material);
  EXPECT_EQ(assets.ReleaseUnused(), 0u);
  // Asked for again, a released asset is built anew.
  EXPECT_NE(assets.GetMesh("mesh:box?size=2"), nullptr);
}

// The release between the two asks must not forget the failure, or the second ask would warn
// again.
TEST_F(RenderAssetsReleaseTest, AFailedPathStaysRememberedAndWarnsOnce) {
  LogCapture logs;
  EXPECT_EQ(assets.GetMesh("mesh:blob"), nullptr);
  assets.ReleaseUnused();
  EXPECT_EQ(assets.GetMesh("mesh:blob"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "blob"), 1);
}

}  // namespace
}  // namespace dd
