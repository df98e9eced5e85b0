// Pictures drawn by the front end with Mesa's software renderer under a virtual display: the
// world and the interface reach the PNG, in the right places and colours, whatever screen
// resolution the game chose (the window shows it scaled to fit).
#include <gtest/gtest.h>

#include <filesystem>

#include "FixtureWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "frontend/Frontend.h"

namespace dd::frontend::test {
namespace {

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

struct Screen {
  int w, h;
};

class FixturePicture : public ::testing::TestWithParam<Screen> {};

TEST_P(FixturePicture, FixtureWorldShowsWorldPanelTextAndFill) {
  FixtureWorld fx(GetParam().w, GetParam().h);
  fx.world.Frame(1.0f / 60.0f);
  const std::string path = TempPng("dd_fixture.png");
  ASSERT_TRUE(RenderOffscreen(fx.world, 540, 960, path, 2));
  Picture pic;
  ASSERT_TRUE(pic.Load(path));
  ASSERT_EQ(pic.width, 540);
  ASSERT_EQ(pic.height, 960);
  EXPECT_GT(pic.DistinctColours(), 20) << "a blank picture";

  // The panel: 800 x 360 reference units at 0.5 px each, its centre 250 px below the middle.
  const int cx = 270, cy = 480 + 250;
  EXPECT_GT(pic.Count(kPanelRgb, 12, cx - 190, cy - 80, cx + 190, cy + 80), 20000);
  const float white[3] = {1, 1, 1};
  const int textPixels = pic.Count(white, 30, cx - 190, cy - 80, cx + 190, cy + 10);
  EXPECT_GT(textPixels, 1000) << "the PLAY text";
  // Rounded corners: the panel's very corner shows what is behind it.
  EXPECT_EQ(pic.Count(kPanelRgb, 12, cx - 200, cy - 90, cx - 197, cy - 87), 0);
  // The bar is filled from the left, half way.
  const int barY = cy + 55;
  EXPECT_GT(pic.Count(kBarRgb, 20, cx - 148, barY - 10, cx - 2, barY + 10), 2000);
  EXPECT_EQ(pic.Count(kBarRgb, 20, cx + 10, barY - 10, cx + 148, barY + 10), 0);
  // The dial (120 px across, its centre at 120, 180) is filled clockwise from the top: all but
  // the quarter between nine and twelve o'clock.
  const int dx = 120, dy = 180;
  EXPECT_GT(pic.Count(kDialRgb, 20, dx + 10, dy - 50, dx + 50, dy - 10), 1000) << "the top-right quarter";
  EXPECT_GT(pic.Count(kDialRgb, 20, dx - 50, dy + 10, dx - 10, dy + 50), 1000) << "the bottom-left quarter";
  EXPECT_EQ(pic.Count(kDialRgb, 20, dx - 50, dy - 50, dx - 10, dy - 10), 0) << "the empty top-left quarter";
  // The red box stands in the upper half, where the camera sees the world.
  const float red[3] = {0.9f, 0.1f, 0.1f};
  EXPECT_GT(pic.Count(red, 90, 0, 0, 540, 600), 500);
  // Its outside is drawn, not its far side seen through the near one: the top faces the sun and
  // is brighter than the front.
  EXPECT_GT(pic.At(270, 390)[0], pic.At(270, 480)[0] + 40) << "the box's top is lit";
}

// The window's own screen; the game's three quarters of it (drawn at 405x720, interface and
// world scaled up); a screen finer than the window (scaled down).
INSTANTIATE_TEST_SUITE_P(Screens, FixturePicture, ::testing::Values(Screen{0, 0}, Screen{405, 720}, Screen{1080, 1920}),
                         [](const auto& info) {
                           return info.param.w ? std::to_string(info.param.w) + "x" + std::to_string(info.param.h)
                                               : std::string("Window");
                         });

// A model inside the interface (a popup's doll) lies over the panel that holds it, where the
// canvas puts it, on the window's screen and on the game's lowered one; the world's camera does
// not draw it.
TEST_P(FixturePicture, ModelInsideTheInterfaceShowsOverItsPanel) {
  FixtureWorld fx(GetParam().w, GetParam().h);
  SceneObject* model = MeshObject(fx.world, "Doll", "mesh:box?size=1", Color(0.1f, 0.9f, 0.2f, 1), Vec3(0), fx.panel);
  model->transform().SetLocalScale(Vec3(120.0f));  // canvas units per metre
  fx.world.Frame(1.0f / 60.0f);
  const std::string path = TempPng("dd_interface_model.png");
  ASSERT_TRUE(RenderOffscreen(fx.world, 540, 960, path, 2));
  Picture pic;
  ASSERT_TRUE(pic.Load(path));
  // 120 reference units at 0.5 px each: a 60 px square in the panel's middle, green where the
  // panel is blue (lit by the sun, so darker than its own colour).
  const int cx = 270, cy = 480 + 250;
  const auto greenish = [&](int x, int y) {
    const auto* p = pic.At(x, y);
    return p[1] > p[0] + 60 && p[1] > p[2] + 60;
  };
  int inside = 0;
  for (int y = cy - 28; y <= cy + 28; ++y)
    for (int x = cx - 28; x <= cx + 28; ++x) inside += greenish(x, y) ? 1 : 0;
  EXPECT_GT(inside, 57 * 57 * 9 / 10) << "the model over the panel";
  EXPECT_FALSE(greenish(cx - 40, cy)) << "the model larger than the canvas makes it";
  EXPECT_FALSE(greenish(cx + 40, cy));
}

// A camera that sees nothing is skipped, and the depth clear it asked for is still made for a
// later camera that draws over the depth as it was left: a cyan box behind the red one, seen only
// by the last camera, shows through it. The middle camera sees an empty layer.
class SkippedCameraDepth : public ::testing::TestWithParam<CameraClearFlags> {};

TEST_P(SkippedCameraDepth, LaterCameraDrawsOverTheClearedDepth) {
  FixtureWorld fx;
  constexpr int kEmptyLayer = 9, kBehindLayer = 8;
  const Camera* main = RenderWorld::Of(fx.world).mainCamera();
  ASSERT_NE(main, nullptr);
  const_cast<Camera*>(main)->cullingMask = ~(1 << kBehindLayer);
  const auto addCamera = [&](const char* name, CameraClearFlags clear, int layer) {
    SceneObject* o = fx.world.CreateObject(name);
    o->transform().SetLocalPosition({0, 4, -8});
    o->transform().LookAt({0, 0.5f, 0});
    auto* c = o->AddComponent<Camera>();
    c->clearFlags = clear;
    c->cullingMask = 1 << layer;
    c->farClipPlane = 100.0f;
  };
  addCamera("Empty Camera", CameraClearFlags::Depth, kEmptyLayer);
  addCamera("Behind Camera", GetParam(), kBehindLayer);
  MeshObject(fx.world, "Behind", "mesh:box?size=4", Color(0.1f, 0.8f, 0.9f, 1), {0, 0.75f, 4})->layer = kBehindLayer;
  fx.world.Frame(1.0f / 60.0f);
  const std::string path = TempPng("dd_skipped_camera.png");
  ASSERT_TRUE(RenderOffscreen(fx.world, 540, 960, path, 2));
  Picture pic;
  ASSERT_TRUE(pic.Load(path));
  const auto* p = pic.At(270, 440);  // the red box's front, in the middle of the picture
  EXPECT_GT(p[2], p[0] + 40) << "the cyan box drawn over the red one";
  EXPECT_GT(p[1], p[0] + 40);
}

INSTANTIATE_TEST_SUITE_P(LastCameraClears, SkippedCameraDepth,
                         ::testing::Values(CameraClearFlags::Nothing, CameraClearFlags::Depth),
                         [](const auto& info) {
                           return info.param == CameraClearFlags::Nothing ? std::string("Nothing") : std::string("Depth");
                         });

}  // namespace
}  // namespace dd::frontend::test
