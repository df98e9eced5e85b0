/*
 * Checks how camera set-ups take turns at driving the main camera and how the camera moves between
 * them. The fixture installs the render systems, tags one camera as the main one and creates
 * set-ups on demand. The tests switch set-ups on and off, run frames and compare the camera's
 * pose.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraSetup.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

class CameraSetupTest : public testing::Test {
 protected:
  CameraSetupTest() {
    InstallRenderSystems(world);
    SceneObject* c = world.CreateObject("Main Camera");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
    runner = world.CreateObject("Runner");
  }
  CameraSetup* MakeSetup(const char* name, const Vec3& pos, bool active = true) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(pos);
    // Deactivated before the component is added, so the set-up does not count as activated until a
    // test switches it on.
    if (!active) o->SetActive(false);
    return o->AddComponent<CameraSetup>();
  }
  Vec3 CamPos() const { return cam->transform().position(); }
  void Frame(float dt = 0.1f) { world.Frame(dt); }

  World world;
  Camera* cam = nullptr;
  SceneObject* runner = nullptr;
};

// The order of activation decides which set-up is live, not the order of creation. The offset is
// added to the followed position: (1, 0, 20) + (0, 4, -6) gives (1, 4, 14).
TEST_F(CameraSetupTest, TheLatestActiveSetUpDrivesTheMainCamera) {
  CameraSetup* follow = MakeSetup("FollowCam", {0, 0, 0});
  follow->Follow = runner;
  follow->offset = {0, 4, -6};
  CameraSetup* judge = MakeSetup("JudgeCam", {10, 3, 50}, false);

  runner->transform().SetPosition({1, 0, 20});
  Frame();
  EXPECT_EQ(CamPos(), Vec3(1, 4, 14));

  // Another component edits the offset (a narrow screen pulls the view back).
  follow->offset.z -= 1;
  Frame();
  EXPECT_EQ(CamPos(), Vec3(1, 4, 13));

  judge->gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(judge->IsLive());
  EXPECT_FALSE(follow->IsLive());
  EXPECT_EQ(CamPos(), Vec3(10, 3, 50));

  // Re-activating the follow view makes it the latest again.
  follow->gameObject().SetActive(false);
  follow->gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(CamPos(), Vec3(1, 4, 13));

  // When the live one goes, the one activated before it takes over.
  follow->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(CamPos(), Vec3(10, 3, 50));
  judge->gameObject().SetActive(false);
  cam->transform().SetPosition({7, 7, 7});
  Frame();
  EXPECT_EQ(CamPos(), Vec3(7, 7, 7)) << "with no set-up the camera is left alone";
}

// A turn of 90 degrees about y points the set-up's own z along +x, so an offset of -1 in z puts
// the camera at x = -1. A LookAt target then decides the direction: from (-1, 2, 0) to (-1, 2, 5)
// is +z.
TEST_F(CameraSetupTest, FixedSetUpsOffsetAlongTheirOwnAxesAndLookAtTargets) {
  CameraSetup* s = MakeSetup("Judge", {0, 2, 0});
  s->transform().SetEulerAngles({0, 90, 0});  // looking along +x
  s->offset = {0, 0, -1};
  Frame();
  EXPECT_NEAR(CamPos().x, -1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(cam->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);

  s->LookAt = runner;
  runner->transform().SetPosition({-1, 2, 5});
  Frame();
  EXPECT_NEAR(glm::dot(cam->transform().forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(CameraSetupTest, TakeOverBlendsFromTheCameraPoseWhenAskedTo) {
  MakeSetup("A", {0, 0, 0});
  // This frame puts the camera at A, which gives B a pose at x = 0 to blend from.
  Frame();
  CameraSetup* b = MakeSetup("B", {10, 0, 0}, false);
  b->blendTime = 1.0f;
  b->gameObject().SetActive(true);
  // Four frames of 0.25 make up the blend time of 1: after two the camera is at 5 of 10, and after
  // the fourth it has arrived.
  Frame(0.25f);
  Frame(0.25f);
  EXPECT_NEAR(CamPos().x, 5.0f, 1e-4f) << "eased: half way at half time";
  EXPECT_TRUE(RenderWorld::Of(world).blending());
  Frame(0.25f);
  EXPECT_GT(CamPos().x, 5.0f);
  EXPECT_LT(CamPos().x, 10.0f);
  Frame(0.25f);
  EXPECT_NEAR(CamPos().x, 10.0f, 1e-5f);
  EXPECT_FALSE(RenderWorld::Of(world).blending());
}

}  // namespace
}  // namespace dd
