#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

bool Near(const Quat& a, const Quat& b) { return QuatAngle(a, b) < 0.1f; }
bool Near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }

// Rotation and position offsets on Arm, a rotation on Hips/Leg, a track on a bone the doll lacks.
std::shared_ptr<AnimatorController> Moves() {
  return ControllerFromText(
      R"({"states": [{"name": "Wave", "clip": {"duration": 1, "loop": true, "tracks": [
      {"bone": "Arm", "rotation": [[0, 30, 0, 0], [1, 30, 0, 0]]},
      {"bone": "Arm", "position": [[0, 0, 0.5, 0], [1, 0, 0.5, 0]]},
      {"bone": "Hips/Leg", "rotation": [[0, 0, 0, -20], [1, 0, 0, -20]]},
      {"bone": "Tail", "rotation": [[0, 45, 0, 0], [1, 45, 0, 0]]}]}}]})");
}

class AnimationPose : public AnimationWorld {};

TEST_F(AnimationPose, ClipsMoveBonesFromTheirRestPoseAndNeverTouchScale) {
  LogCapture logs;
  SceneObject* doll = world.CreateObject("Doll");
  SceneObject* hips = world.CreateObject("Hips", doll);
  SceneObject* arm = world.CreateObject("Arm", hips);
  SceneObject* leg = world.CreateObject("Leg", hips);
  arm->transform().SetLocalRotation(Euler(0, 90, 0));
  arm->transform().SetLocalPosition({0.3f, 1, 0});
  arm->transform().SetLocalScale({1.5f, 0.5f, 2});  // a gate made the arm bulky
  auto* a = doll->AddComponent<Animator>();
  a->SetController(Moves());
  Run(0.5f);
  leg->transform().SetLocalScale({2, 2, 2});  // a gate passed mid-run
  Run(0.5f);

  EXPECT_TRUE(Near(arm->transform().localRotation(), Euler(0, 90, 0) * Euler(30, 0, 0)));
  EXPECT_TRUE(Near(arm->transform().localPosition(), Vec3{0.3f, 1.5f, 0}));
  EXPECT_TRUE(Near(arm->transform().localScale(), Vec3{1.5f, 0.5f, 2}));
  EXPECT_TRUE(Near(leg->transform().localRotation(), Euler(0, 0, -20)));
  EXPECT_TRUE(Near(leg->transform().localScale(), Vec3{2, 2, 2}));
  EXPECT_TRUE(Near(doll->transform().localRotation(), kQuatIdentity));
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Tail'"), 1);
}

TEST_F(AnimationPose, ARecordedRestPoseWinsOverThePoseFoundAtBind) {
  // A copy of a doll made mid-animation carries the original's rest pose in its fields.
  LogCapture logs;
  SceneObject* doll = world.CreateObject("Copy");
  SceneObject* hips = world.CreateObject("Hips", doll);
  SceneObject* arm = world.CreateObject("Arm", hips);
  world.CreateObject("Leg", hips);
  arm->transform().SetLocalRotation(Euler(30, 0, 0));  // the pose it was copied in
  auto* a = doll->AddComponent<Animator>();
  a->RestPose.push_back({"Arm", Vec3{0, 0, 0}, kQuatIdentity});
  a->SetController(Moves());
  Run(0.2f);
  EXPECT_TRUE(Near(arm->transform().localRotation(), Euler(30, 0, 0)));
  EXPECT_TRUE(Near(arm->transform().localPosition(), Vec3{0, 0.5f, 0}));
  EXPECT_EQ(a->RestPose.size(), 2u);  // Hips/Leg captured; Tail is missing
}

TEST_F(AnimationPose, SmoothKeysOfALoopMeetWithoutAKink) {
  auto c = ControllerFromText(
      R"({"states": [{"name": "Swing", "clip": {"duration": 1, "loop": true, "tracks": [
      {"bone": "Leg", "rotation": [[0, 0, 0, 0], [0.25, 30, 0, 0], [0.5, 0, 0, 0], [0.75, -10, 0, 0], [1, 0, 0, 0]]}]}}]})");
  const AnimationCurve& x = c->clips[0]->tracks[0].x;
  EXPECT_NEAR(x.Evaluate(0.25f), 30.0f, 1e-4f);
  const float h = 1e-3f;
  const float start = (x.Evaluate(h) - x.Evaluate(0)) / h,
              end = (x.Evaluate(1) - x.Evaluate(1 - h)) / h;
  EXPECT_GT(start, 40.0f);  // heading for the 30 at a quarter, not flat
  EXPECT_NEAR(start, end, 1.0f);
}

TEST_F(AnimationPose, KeysOfOneValueHoldItOnlyWhereTheirTangentsAreFlat) {
  // A track whose keys all hold one value is not sampled each frame; one whose tangents still
  // bend it between those keys must be.
  auto c = ControllerFromText(
      R"({"states": [{"name": "Sway", "clip": {"duration": 1, "loop": true, "tracks": [
      {"bone": "Arm", "rotation": [[0, 20, 0, 0], [1, 20, 0, 0]]},
      {"bone": "Leg", "rotation": [[0, 20, 0, 0], [1, 20, 0, 0]]}]}}]})");
  // Content's smooth keys are flat where neighbours agree; a clip built in code need not be.
  auto clip = std::make_shared<AnimationClip>(*c->clips[0]);
  AnimationCurve& bent = clip->tracks[1].x;
  bent.keys()[0].outTangent = 90.0f;
  bent.keys()[1].inTangent = -90.0f;
  c->clips[0] = clip;
  Animator* a = MakeDoll(c);
  Run(0.5f);  // mid-clip, where the bend is highest and flat
  const float mid = bent.Evaluate(0.5f);
  ASSERT_GT(mid - 20.0f, 10.0f);
  SceneObject& doll = a->gameObject();
  EXPECT_TRUE(Near(doll.Find("Hips/Arm")->transform().localRotation(), Euler(20, 0, 0)));
  EXPECT_TRUE(Near(doll.Find("Hips/Leg")->transform().localRotation(), Euler(mid, 0, 0)));
}

}  // namespace
}  // namespace dd::test
