#include <cstring>

#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

// Every kind of channel a clip can give a bone: one sampled axis (Arm), two sampled axes (Leg),
// a held turn (Hips), a bone only the other clip moves (Head), a sampled offset (Hips), and two
// keys naming one bone (Arm and Hips/Arm) whose turns are summed.
std::shared_ptr<AnimatorController> Channels() {
  return ControllerFromText(
      R"({"states": [
      {"name": "Mix", "clip": {"duration": 1, "loop": true, "tracks": [
        {"bone": "Arm", "rotation": [[0, 10, 0, 0], [0.4, 70, 0, 0], [1, 10, 0, 0]]},
        {"bone": "Leg", "rotation": [[0, -20, 0, 5], [0.5, 30, 0, -15], [1, -20, 0, 5]]},
        {"bone": "Hips", "rotation": [[0, 0, 12, 0], [1, 0, 12, 0]]},
        {"bone": "Hips", "position": [[0, 0, 0, 0], [0.5, 0, 0.2, 0.1], [1, 0, 0, 0]]},
        {"bone": "Hips/Arm", "rotation": [[0, 0, 0, 30], [0.5, 0, 0, -30], [1, 0, 0, 30]]}]}},
      {"name": "Nod", "clip": {"duration": 1, "loop": true, "tracks": [
        {"bone": "Head", "rotation": [[0, 15, 0, 0], [1, 25, 0, 0]]}]}}]})");
}

bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AnimatorBindingTest : public AnimationWorld {};

TEST_F(AnimatorBindingTest, AClipPlayingAloneWritesTheBitsOfTheFullBlend) {
  SceneObject* doll = world.CreateObject("Doll");
  SceneObject* hips = world.CreateObject("Hips", doll);
  SceneObject* bones[] = {hips, world.CreateObject("Arm", hips), world.CreateObject("Leg", hips),
                          world.CreateObject("Head", hips)};
  // Rest poses that are not the identity, so the product with the rest is exercised.
  for (int i = 0; i < 4; ++i) {
    bones[i]->transform().SetLocalRotation(Euler(7.0f * i, 33.0f - 11.0f * i, 3.0f + i));
    bones[i]->transform().SetLocalPosition({0.1f * i, 0.5f, -0.25f * i});
  }
  auto controller = Channels();
  std::vector<AnimatorBoneRest> rest;
  AnimatorBinding binding;
  binding.Bind(*doll, *controller, rest);
  Pose pose;
  binding.ResetPose(pose);

  for (const float t : {0.0f, 0.13f, 0.4f, 0.5f, 0.77f, 1.0f}) {
    ASSERT_TRUE(binding.PlayAlone(0, t, 1.0f));
    Quat alone[4];
    Vec3 aloneAt[4];
    for (int i = 0; i < 4; ++i) {
      alone[i] = bones[i]->transform().localRotation();
      aloneAt[i] = bones[i]->transform().localPosition();
    }
    AnimatorBinding::Begin(pose);
    binding.Add(0, t, 1.0f, pose);
    AnimatorBinding::End(pose);
    binding.Apply(pose);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(SameBits(alone[i], bones[i]->transform().localRotation()))
          << bones[i]->name << " at " << t;
      EXPECT_TRUE(SameBits(aloneAt[i], bones[i]->transform().localPosition()))
          << bones[i]->name << " at " << t;
    }
  }
  // Only a lone clip at full weight has a plan; a share of a blend goes through the pose.
  EXPECT_FALSE(binding.PlayAlone(0, 0.5f, 0.5f));
  EXPECT_FALSE(binding.PlayAlone(7, 0.5f, 1.0f));
}

// A clip playing alone finds its bones again only when the scene's tree changes shape: a bone
// destroyed (and freed) between two frames is skipped, and the others still get the full blend's
// bits.
TEST_F(AnimatorBindingTest, ABoneThatGoesIsSkippedWhileTheOthersPlayOn) {
  SceneObject* doll = world.CreateObject("Doll");
  SceneObject* hips = world.CreateObject("Hips", doll);
  SceneObject* arm = world.CreateObject("Arm", hips);
  SceneObject* leg = world.CreateObject("Leg", hips);
  world.CreateObject("Head", hips);
  auto controller = Channels();
  std::vector<AnimatorBoneRest> rest;
  AnimatorBinding binding;
  binding.Bind(*doll, *controller, rest);
  ASSERT_TRUE(binding.PlayAlone(0, 0.2f, 1.0f));
  world.DestroyImmediate(leg);
  Run(kFrame);  // the graveyard is freed
  // Likely in the freed bone's memory: a write meant for the bone would land here.
  SceneObject* spare = world.CreateObject("Spare");
  ASSERT_TRUE(binding.PlayAlone(0, 0.6f, 1.0f));
  EXPECT_TRUE(SameBits(spare->transform().localRotation(), kQuatIdentity));
  const Quat armAlone = arm->transform().localRotation();
  const Vec3 hipsAt = hips->transform().localPosition();
  Pose pose;
  binding.ResetPose(pose);
  AnimatorBinding::Begin(pose);
  binding.Add(0, 0.6f, 1.0f, pose);
  AnimatorBinding::End(pose);
  binding.Apply(pose);
  EXPECT_TRUE(SameBits(armAlone, arm->transform().localRotation()));
  EXPECT_TRUE(SameBits(hipsAt, hips->transform().localPosition()));
}

TEST_F(AnimatorBindingTest, DollsSharingAClipsSamplesKeepTheirOwnRestAndTime) {
  auto controller = ControllerFromText(
      R"({"states": [{"name": "Swing", "clip": {"duration": 1, "loop": true, "tracks": [
      {"bone": "Arm", "rotation": [[0, 0, 0, 0], [0.5, 80, 0, 0], [1, 0, 0, 0]]}]}}]})");
  Animator* a = MakeDoll(controller, "A");
  SceneObject* dollB = world.CreateObject("B");
  SceneObject* armB = world.CreateObject("Arm", world.CreateObject("Hips", dollB));
  armB->transform().SetLocalRotation(Euler(0, 90, 0));  // B's arm rests turned
  Animator* b = dollB->AddComponent<Animator>();
  b->SetController(controller);
  SceneObject* armA = a->gameObject().Find("Hips/Arm");
  Run(0.1f);
  Animator* late = MakeDoll(controller, "Late");  // a beat behind the other two
  Run(0.2f);

  const AnimationCurve& x = controller->clips[0]->tracks[0].x;
  const auto near = [](const Quat& p, const Quat& q) { return QuatAngle(p, q) < 0.1f; };
  const float t = a->NormalizedTime();
  EXPECT_EQ(t, b->NormalizedTime());
  EXPECT_TRUE(near(armA->transform().localRotation(), Euler(x.Evaluate(t), 0, 0)));
  EXPECT_TRUE(
      near(armB->transform().localRotation(), Euler(0, 90, 0) * Euler(x.Evaluate(t), 0, 0)));
  const float lt = late->NormalizedTime();
  ASSERT_LT(lt, t - 0.05f);
  EXPECT_TRUE(near(late->gameObject().Find("Hips/Arm")->transform().localRotation(),
                   Euler(x.Evaluate(lt), 0, 0)));

  // A clip replaced in the controller after dolls bound to it: a doll bound later plays the new
  // one.
  auto held = std::make_shared<AnimationClip>(*controller->clips[0]);
  for (Keyframe& k : held->tracks[0].x.keys()) k.value = -40.0f;
  controller->clips[0] = held;
  Animator* fresh = MakeDoll(controller, "Fresh");
  Run(kFrame);
  EXPECT_TRUE(
      near(fresh->gameObject().Find("Hips/Arm")->transform().localRotation(), Euler(-40, 0, 0)));
}

}  // namespace
}  // namespace dd::test
