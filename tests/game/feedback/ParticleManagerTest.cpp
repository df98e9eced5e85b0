/*
 * Checks how the particle manager hands out effect instances and when it hides them. The tests
 * build a manager with Make, request effects through Burst or spawnParticles, and let time pass in
 * fixed frames with Seconds. A request reuses the latest instance of its type unless the caller
 * asks for several, and an effect that does not loop is hidden by a timer after its duration plus
 * kLinger. The first manager in a world stays the Instance and a later one goes away, so a test
 * that needs a second working manager must destroy the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/feedback/ParticleManager.h"

namespace dd::game {
namespace {

class ParticleManagerTest : public testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  static void SetUpTestSuite() { RegisterEngineTypes(); }
  void SetUp() override { InstallRenderSystems(*world); }
  void TearDown() override { world.reset(); }

  // The game's own table: the star burst from its effect template.
  ParticleManager* Make(std::vector<ParticleClass> table = {
                            Entry(ParticleType::StarBurst, "fx/star_burst")}) {
    world->BeginBuild();
    auto* pm = world->CreateObject("ParticleManager")->AddComponent<ParticleManager>();
    pm->particleData = std::move(table);
    world->EndBuild();
    return pm;
  }
  static ParticleClass Entry(ParticleType t, const char* path) {
    ParticleClass e;
    e.Type = t;
    e.Particle = path;
    return e;
  }
  // Asks for a burst that does not loop and has zero rotation. Zero vectors mean "leave as it is",
  // so a call with the default position does not move a reused instance.
  SceneObject* Burst(ParticleManager& pm, Vec3 pos = {0, 0, 0}, Transform* parent = nullptr,
                     bool multiple = false) {
    return pm.spawnParticles(ParticleType::StarBurst, pos, {0, 0, 0}, parent, false, multiple);
  }
  // The result is dereferenced unchecked, so `o` must hold a particle system somewhere in its
  // tree.
  static ParticleSystem& System(SceneObject* o) {
    return *o->GetComponentInChildren<ParticleSystem>(true);
  }
  // Rounds to the nearest whole frame: 0.5 s at 0.02 s a frame gives 25 steps. Plain truncation
  // could drop a frame when the quotient falls just short of a whole number.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world->Frame(kFrame);
  }

  // Declared before the world, so it already captures while the world is built and outlives it.
  LogCapture logs;
  std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(ParticleManagerTest, QuickBurstsReuseOneInstanceAndTheFirstTimerHidesIt) {
  ParticleManager* pm = Make();
  SceneObject* first = Burst(*pm, {1, 2, 3});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), &pm->gameObject()) << "made under the manager";
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(System(first).looping);
  const float duration = System(first).duration;
  Seconds(0.5);
  SceneObject* second = Burst(*pm, {4, 5, 6});
  EXPECT_EQ(second, first);
  EXPECT_EQ(System(first).playCount(), 2u) << "the second request restarts the same effect";
  EXPECT_EQ(first->transform().position(), Vec3(4, 5, 6));
  // The first play's timer runs out first: duration + 2 s after the first request.
  Seconds(duration + ParticleManager::kLinger - 0.5 - 0.05);
  EXPECT_TRUE(first->activeSelf());
  // Ends about 0.05 s past the first request's timer. A timer counted from the second request
  // would run 0.45 s longer, so an instance hidden here was hidden by the first.
  Seconds(0.1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(first->destroyed()) << "hidden, not destroyed";
}

TEST_F(ParticleManagerTest, CanSpawnMultipleMakesANewInstanceAndLeavesTheOldOnePlaying) {
  ParticleManager* pm = Make();
  SceneObject* a = Burst(*pm, {1, 0, 0}, nullptr, true);
  SceneObject* b = Burst(*pm, {2, 0, 0}, nullptr, true);
  SceneObject* c = Burst(*pm, {3, 0, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(c, b) << "without the flag the latest instance is reused";
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(System(a).isPlaying());
  EXPECT_EQ(System(a).playCount(), 1u);
  EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
  EXPECT_EQ(System(b).playCount(), 2u);
}

TEST_F(ParticleManagerTest, ZeroPositionAndRotationLeaveTheInstanceWhereItIs) {
  ParticleManager* pm = Make();
  SceneObject* runner = world->CreateObject("Runner");
  runner->transform().SetPosition({0, 0, 10});
  // The position is in world space: 9.5 against a runner at 10 leaves the effect 0.5 behind, hence
  // 19.5 once the runner stands at 20.
  SceneObject* fx = pm->spawnParticles(ParticleType::StarBurst, {0, 2, 9.5f}, {0, 90, 0},
                                       &runner->transform(), false, false);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->parent(), runner) << "it follows the runner";
  EXPECT_NEAR(fx->transform().eulerAngles().y, 90.0f, 1e-3f);
  runner->transform().SetPosition({0, 0, 20});
  EXPECT_NEAR(fx->transform().position().z, 19.5f, 1e-4f);
  SceneObject* again =
      pm->spawnParticles(ParticleType::StarBurst, {0, 0, 0}, {0, 0, 0}, nullptr, false, false);
  EXPECT_EQ(again, fx);
  EXPECT_NEAR(again->transform().position().z, 19.5f, 1e-4f);
  EXPECT_NEAR(again->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ParticleManagerTest, AnInstanceDestroyedWithItsParentIsMadeAgain) {
  ParticleManager* pm = Make();
  SceneObject* runner = world->CreateObject("Runner");
  // A Ref turns false when its object is destroyed; a raw pointer would dangle after the runner
  // takes its child with it.
  Ref<SceneObject> fx(Burst(*pm, {0, 1, 0}, &runner->transform()));
  world->DestroyImmediate(runner);
  EXPECT_FALSE(static_cast<bool>(fx));
  SceneObject* next = Burst(*pm, {0, 1, 0});
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ParticleManagerTest, ATypeWithoutAnEntryOrAMissingTemplateShowsNothing) {
  ParticleManager* empty = Make({});
  EXPECT_EQ(Burst(*empty), nullptr);
  // Without this the next manager would be the later of two and would not stay.
  world->DestroyImmediate(&empty->gameObject());
  ParticleManager* broken = Make({Entry(ParticleType::StarBurst, "fx/no_such_effect")});
  EXPECT_EQ(Burst(*broken), nullptr);
  EXPECT_GE(logs.Count(LogLevel::Warn, "fx/no_such_effect"), 1);
}

TEST_F(ParticleManagerTest, LoopingEffectsStayAndTheFirstManagerIsKept) {
  ParticleManager* pm = Make();
  SceneObject* fx =
      pm->spawnParticles(ParticleType::StarBurst, {0, 1, 0}, {0, 0, 0}, nullptr, true, false);
  // The same template gives a system that does not loop in the first test, so the argument decides
  // this, not the template.
  EXPECT_TRUE(System(fx).looping);
  Ref<SceneObject> later(&Make()->gameObject());
  // Runs a second past the point where a timer would have hidden the effect.
  Seconds(System(fx).duration + ParticleManager::kLinger + 1);
  EXPECT_TRUE(fx->activeSelf()) << "a looping effect has no timer";
  EXPECT_FALSE(static_cast<bool>(later));
  EXPECT_EQ(ParticleManager::Instance, pm);
  EXPECT_TRUE(pm->gameObject().keepAcrossLoads);
}

}  // namespace
}  // namespace dd::game
