/*
 * Plays lists of tween steps on a display object and the doll beneath it, checking order,
 * restarting, stopping and lookup by type. The player is filled while its object is inactive, and
 * enabling it starts the steps. The steps are linear, so an expected value is simply the share of
 * a step's time that has passed.
 */
#include "engine/animation/EndingTweener_MP.h"
#include "engine/animation/ReferenceAdjustAnim.h"
#include "engine/animation/TweenPlayer.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// Linear easing is set here because the tests work out halfway values from time alone.
TweenStep Step(TweenProperty p, Vec3 end, float duration) {
  TweenStep s;
  s.property = p;
  s.endValue = end;
  s.duration = duration;
  s.ease = Ease::Linear;
  return s;
}

class TweenPlayers : public AnimationWorld {
 protected:
  void SetUp() override {
    AnimationWorld::SetUp();
    InstallTweens(world);
    display = world.CreateObject("ReferenceDisplay");
    doll = world.CreateObject("Doll", display);
  }

  // Rises 2 in a second, then grows to 2 in half a second while turning 90 about y.
  template <class T = TweenPlayer>
  T* MakePlayer() {
    // Must come before the component is added: on an active object it would be enabled before it
    // had any steps.
    display->SetActive(false);  // authored inactive, as content builds it
    auto* p = display->AddComponent<T>();
    p->Steps.push_back(Step(TweenProperty::LocalPosition, {0, 2, 0}, 1.0f));
    p->Steps.push_back(Step(TweenProperty::Scale, {2, 2, 2}, 0.5f));
    TweenStep turn = Step(TweenProperty::LocalRotation, {0, 90, 0}, 0.5f);
    // A joined step starts together with the one before it, so the total stays 1 + 0.5 = 1.5 s.
    turn.join = true;
    turn.target = doll;
    p->Steps.push_back(turn);
    return p;
  }

  SceneObject* display = nullptr;
  SceneObject* doll = nullptr;
};

TEST_F(TweenPlayers, PlayTheStepsInOrderWhenEnabled) {
  TweenPlayer* p = MakePlayer();
  EXPECT_FLOAT_EQ(p->TotalDuration(), 1.5f);
  Run(0.5f);
  EXPECT_TRUE(Near(display->transform().localPosition(), {0, 0, 0}));  // not enabled yet
  display->SetActive(true);
  Run(0.5f + kFrame);
  EXPECT_NEAR(display->transform().localPosition().y, 1.0f, 0.05f);
  EXPECT_TRUE(Near(display->transform().localScale(), {1, 1, 1}));
  Run(0.75f);  // 76 frames in: 0.27 s into the scale and the turn
  EXPECT_TRUE(Near(display->transform().localPosition(), {0, 2, 0}));
  // 0.267 s of 0.5 s is 0.533 of the step: the scale is 1 + 0.533 and the turn 0.533 * 90 = 48.
  EXPECT_NEAR(display->transform().localScale().x, 1.533f, 0.01f);
  EXPECT_NEAR(EulerAngles(doll->transform().localRotation()).y, 48.0f, 0.5f);
  Run(0.5f);
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_TRUE(Near(display->transform().localScale(), {2, 2, 2}));
  EXPECT_NEAR(EulerAngles(doll->transform().localRotation()).y, 90.0f, 0.1f);
}

TEST_F(TweenPlayers, PlayAgainFromTheStartWhenEnabledAgain) {
  TweenPlayer* p = MakePlayer();
  p->Steps[0].relative = true;  // rise by 2 from wherever it starts
  display->SetActive(true);
  Run(2.0f);
  EXPECT_TRUE(Near(display->transform().localPosition(), {0, 2, 0}));
  p->SetEnabled(false);
  display->transform().SetLocalPosition({5, 5, 5});  // moved meanwhile
  p->SetEnabled(true);
  Run(0.5f + kFrame);
  // Starting from the moved position would give about 6 here, and x would be 5.
  EXPECT_NEAR(display->transform().localPosition().y, 1.0f, 0.05f);  // from the first start again
  EXPECT_NEAR(display->transform().localPosition().x, 0.0f, 1e-4f);
  // The scale and the turn are back at their starts too, although their steps have not begun
  // again.
  EXPECT_TRUE(Near(display->transform().localScale(), {1, 1, 1}));
  EXPECT_NEAR(EulerAngles(doll->transform().localRotation()).y, 0.0f, 0.1f);
  Run(1.5f);
  EXPECT_TRUE(Near(display->transform().localPosition(), {0, 2, 0}));
}

TEST_F(TweenPlayers, DisablingStopsWhereItIsAndAnEndlessStepKeepsLooping) {
  TweenPlayer* p = MakePlayer();
  p->Steps[1].loops = -1;
  p->Steps[1].loopType = LoopType::Yoyo;
  display->SetActive(true);
  // The scale starts after 1 s, so it is 4.5 passes in and halfway, about 1.5. Had it kept
  // looping, 0.3 s more would bring it to about 1.9.
  Run(3.25f);
  EXPECT_TRUE(p->IsPlaying());  // the scale breathes on
  EXPECT_NEAR(EulerAngles(doll->transform().localRotation()).y, 90.0f, 0.1f);
  p->SetEnabled(false);
  EXPECT_FALSE(p->IsPlaying());
  const Vec3 scale = display->transform().localScale();
  Run(0.3f);
  EXPECT_TRUE(Near(display->transform().localScale(), scale));
}

TEST_F(TweenPlayers, NamedPlayersAreFoundByTheirType) {
  auto* mp = MakePlayer<EndingTweener_MP>();
  auto* adjust = display->AddComponent<ReferenceAdjustAnim>();
  EXPECT_EQ(display->GetComponent<EndingTweener_MP>(), mp);
  EXPECT_EQ(display->GetComponent<ReferenceAdjustAnim>(), adjust);
  EXPECT_STREQ(adjust->TypeName(), "ReferenceAdjustAnim");
}

}  // namespace
}  // namespace dd::test
