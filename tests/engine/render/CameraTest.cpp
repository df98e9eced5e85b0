/*
 * Checks that a camera converts points from world to screen and back, and that the render world
 * keeps track of cameras and of the screen size. The conversion tests set a screen size, place a
 * camera and compare the results with the starting points, with values worked out from the field
 * of view and aspect, or with the camera's own matrices. The last tests cover the main camera,
 * layer masks and a device that supplies the screen size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public testing::Test {
 protected:
  CameraTest() { InstallRenderSystems(world); }
  Camera* MakeCamera(const Vec3& pos, const Vec3& euler) {
    SceneObject* o = world.CreateObject("Cam");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
  World world;
};

// Points go out to the screen and come back in two ways, through ScreenToWorldPoint and along the
// picking ray. The cases vary tilt, window shape, viewport and projection, since an error in one
// of these could cancel out in a plain round trip.
TEST_F(CameraTest, WorldToScreenAndBackReturnsThePoint) {
  struct Case {
    const char* name;
    bool ortho;
    Vec3 pos, euler;
    int w, h;
    Vec4 rect;
  };
  const Case cases[] = {
      {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}, 1080, 1920, {0, 0, 1, 1}},
      {"perspective tilted down behind a runner", false, {0, 6, -8}, {30, 15, 0}, 1080, 1920, {0, 0, 1, 1}},
      {"perspective on a landscape window", false, {3, 1, 2}, {-10, 200, 5}, 1280, 720, {0, 0, 1, 1}},
      {"perspective in half the screen", false, {0, 2, -5}, {10, 0, 0}, 1080, 1920, {0.5f, 0, 0.5f, 1}},
      {"orthographic interface camera", true, {0, 0, -10}, {0, 0, 0}, 540, 960, {0, 0, 1, 1}},
      {"orthographic turned", true, {5, 5, 5}, {45, 45, 0}, 1080, 1920, {0, 0, 1, 1}},
  };
  const Vec3 points[] = {{0, 0, 10}, {1.5f, -2, 7}, {-4, 3, 25}, {0.2f, 0.1f, 1}};
  for (const Case& c : cases) {
    RenderWorld::Of(world).SetScreenSize(c.w, c.h);
    Camera* cam = MakeCamera(c.pos, c.euler);
    cam->orthographic = c.ortho;
    cam->rect = c.rect;
    for (const Vec3& local : points) {
      // Points given in front of the camera, in its own axes.
      const Vec3 world = cam->transform().TransformPoint(local);
      const Vec3 screen = cam->WorldToScreenPoint(world);
      // The screen point's z is the distance in front of the camera along its view, which is what
      // lets the way back recover the depth.
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.name;
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, c.name);
      // The ray through the screen point passes through the world point.
      const Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
      // This is the point on the ray's line nearest to the world point; the formula needs a
      // direction of length 1.
      const Vec3 along = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
      ExpectNear(along, world, 2e-3f, c.name);
    }
    // The point named world in the loop above is out of scope here, so this is the fixture's
    // world.
    world.DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(CameraTest, KnownScreenPositionsAndProjectionMatrixAgree) {
  RenderWorld::Of(world).SetScreenSize(1000, 2000);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90.0f;  // the top edge at distance d is d up
  const Vec3 center = cam->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(center.x, 500.0f, 1e-3f);
  EXPECT_NEAR(center.y, 1000.0f, 1e-3f);
  // The top edge is y = 2000, so screen y grows upwards.
  const Vec3 top = cam->WorldToScreenPoint({0, 5, 5});
  EXPECT_NEAR(top.y, 2000.0f, 1e-2f);
  const Vec3 right = cam->WorldToScreenPoint({2.5f, 0, 5});  // aspect 0.5: half as wide
  EXPECT_NEAR(right.x, 1000.0f, 1e-2f);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);

  cam->transform().SetPosition({1, 2, -3});
  cam->transform().SetEulerAngles({20, 30, 0});
  const Vec3 p{2, 1, 6};
  // Dividing by w gives -1 to 1 across the view. Halving and adding 0.5 turns that into a share of
  // the screen, which times 1000 or 2000 gives pixels that must agree with the direct conversion.
  const Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(p, 1.0f);
  const Vec3 s = cam->WorldToScreenPoint(p);
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1000.0f, s.x, 0.05f);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 2000.0f, s.y, 0.05f);
  // A positive w means that the point lies in front of the camera.
  EXPECT_GT(clip.w, 0.0f);
}

// The camera keeps its view and its lens between conversions: a move, a turn or a new field of
// view after a first answer must show in the next one.
TEST_F(CameraTest, ConversionsFollowTheCameraAfterAFirstAnswer) {
  RenderWorld::Of(world).SetScreenSize(1000, 2000);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90.0f;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 5}).y, 2000.0f, 1e-2f);
  cam->fieldOfView = 2.0f * std::atan(0.5f) * kRad2Deg;  // the top edge at distance d is d / 2 up
  // The half angle now has a tangent of 0.5, about 53.1 degrees for the whole view, so 2.5 up at
  // distance 5 is the top edge.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 2.5f, 5}).y, 2000.0f, 1e-2f);
  cam->transform().SetPosition({0, 2.5f, 0});
  // The camera has risen to the height of the point, which therefore drops from the top edge to
  // the middle.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 2.5f, 5}).y, 1000.0f, 1e-2f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({500, 1000, 5}).y, 2.5f, 1e-4f);
  cam->transform().SetEulerAngles({0, 90, 0});  // now looking along +x
  const Vec3 ahead = cam->WorldToScreenPoint({5, 2.5f, 0});
  EXPECT_NEAR(ahead.x, 500.0f, 1e-2f);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
}

// The untagged camera is made first, so the main one is found by its tag and not by order.
// Deactivating its object takes it out of the list and leaves no main camera, rather than
// promoting the other.
TEST_F(CameraTest, MainCameraIsTheTaggedOneAndListsFollowEnabling) {
  Camera* ui = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0});
  main->gameObject().tag = "MainCamera";
  RenderWorld& rw = RenderWorld::Of(world);
  EXPECT_EQ(rw.mainCamera(), main);
  EXPECT_EQ(rw.cameras().size(), 2u);
  main->gameObject().SetActive(false);
  EXPECT_EQ(rw.mainCamera(), nullptr);
  EXPECT_EQ(rw.cameras().size(), 1u);
  EXPECT_EQ(rw.cameras()[0], ui);
  // With the mask untouched layer 5 is drawn; with bit 5 alone set it still is, and layer 0 is
  // not.
  EXPECT_TRUE(ui->DrawsLayer(5));
  ui->cullingMask = 1 << 5;
  EXPECT_TRUE(ui->DrawsLayer(5));
  EXPECT_FALSE(ui->DrawsLayer(0));
}

// The device is added after the render world and the camera exist, and both must take their size
// from it from then on.
TEST_F(CameraTest, WithADeviceTheScreenIsTheDevicesScreen) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  RenderWorld& rw = RenderWorld::Of(world);
  auto& device = world.AddSystem<Device>();  // the desktop profile: a 540 x 960 window
  EXPECT_EQ(rw.screenWidth(), device.screenWidth());
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  // The version is compared for being different, not for a certain value. No frame is run after
  // the resize, so the new size must show at once.
  const auto version = rw.screenVersion();
  device.OnWindowResized(1280, 720);
  EXPECT_NE(rw.screenVersion(), version) << "layouts see the change";
  EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-6f);
  // A point straight ahead lands at half the new width, 1280 / 2 = 640.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 3}).x, 640.0f, 1e-3f);
}

}  // namespace
}  // namespace dd
