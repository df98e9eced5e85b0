// The animation types as content sees them: registered by name, controllers loaded by resource
// path once for every doll, and copies of a moving doll resting where the original rests.
#include "engine/animation/AnimationTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

class AnimationContent : public AnimationWorld {
 protected:
  void SetUp() override {
    AnimationWorld::SetUp();
    RegisterAnimationTypes(TypeRegistry::Global());
    ResourceLibrary::Global().SetRoot(std::filesystem::path(DD_SOURCE_DIR) / "content");
  }

  // A doll with the bones the assertions look at.
  Animator* MakeDoll(const char* controllerPath) {
    SceneObject* root = world.CreateObject("Girl");
    root->SetActive(false);
    SceneObject* hips = world.CreateObject("Hips", root);
    hips->transform().SetLocalPosition({0, 0.9f, 0});
    world.CreateObject("Spine", hips);
    auto* a = root->AddComponent<Animator>();
    a->Controller = Asset<AnimatorController>(controllerPath);
    root->SetActive(true);
    return a;
  }
};

TEST_F(AnimationContent, TypesAreRegisteredByName) {
  for (const char* t :
       {"Animator", "TweenPlayer", "ReferenceAdjustAnim", "EndingTweener_MP", "EndingTweener_SP"})
    EXPECT_TRUE(TypeRegistry::Global().Find(t)) << t;
}

TEST_F(AnimationContent, DollsShareTheControllerLoadedByPath) {
  LogCapture logs;
  Animator* girl = MakeDoll("animation/doll/doll_controller");
  Animator* boy = MakeDoll("animation/doll/doll_controller");
  Run(0.1f);
  ASSERT_TRUE(girl->controller());
  EXPECT_EQ(girl->controller(), boy->controller());
  EXPECT_EQ(girl->CurrentStateName(), "Idle");
  boy->SetTrigger("Walk");
  Run(0.1f);
  EXPECT_EQ(boy->CurrentStateName(), "Run");
  // The test doll has only two of the rig's bones: the others are reported once per doll.
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no bone 'Head'"), 2);
}

TEST_F(AnimationContent, AMissingControllerIsReportedAndTheDollHoldsItsPose) {
  LogCapture logs;
  Animator* a = MakeDoll("animation/doll/no_such_controller");
  a->SetTrigger("Walk");
  a->SetTrigger("Walk");
  Run(0.2f);
  EXPECT_TRUE(a->CurrentStateName().empty());
  EXPECT_TRUE(logs.Contains("no_such_controller"));
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Walk'"), 1);
  EXPECT_TRUE(glm::length(a->gameObject().Find("Hips")->transform().localPosition() -
                          Vec3{0, 0.9f, 0}) < 1e-6f);
}

TEST_F(AnimationContent, ACopyOfARunningDollRestsWhereTheOriginalRests) {
  LogCapture logs;
  Animator* original = MakeDoll("animation/doll/doll_controller");
  original->SetTrigger("Walk");
  Run(0.45f);  // mid-stride: hips bounced up, spine leaning in
  Animator* copy = Instantiate(*original);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->RestPose.size(), original->RestPose.size());
  Run(0.5f);
  EXPECT_EQ(copy->CurrentStateName(), "Idle");
  const Transform& hips = copy->gameObject().Find("Hips")->transform();
  EXPECT_NEAR(hips.localPosition().y, 0.9f, 0.015f);
  EXPECT_LT(
      QuatAngle(copy->gameObject().Find("Hips/Spine")->transform().localRotation(), kQuatIdentity),
      0.5f);
}

}  // namespace
}  // namespace dd::test
