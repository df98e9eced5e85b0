/*
 * Follows a particle system through playing, emitting and stopping by stepping a world in fixed
 * frames. Each system emits for 1 second with particles that live 0.5 seconds, so emission and
 * playing end at different times, and the tests probe on both sides of each moment.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

class ParticleSystemTest : public testing::Test {
 protected:
  // The object is switched off before the component is added, so a test can still change
  // playOnAwake before activation reads it.
  ParticleSystemTest() {
    InstallRenderSystems(world);
    fx = world.CreateObject("StarBurst");
    fx->SetActive(false);
    ps = fx->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    ps->looping = false;
  }
  void Run(float seconds) {
    // The small margin absorbs rounding in the summed steps: Run(0.2f) takes exactly four frames,
    // not a fifth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Frame(0.05f);
  }
  World world;
  SceneObject* fx = nullptr;
  ParticleSystem* ps = nullptr;
};

// The checks fall at 0.9, 1.1 and 1.6 seconds: before emission ends at 1.0, while late particles
// live, and after the last of them is gone at 1.5.
TEST_F(ParticleSystemTest, OneShotPlaysForItsDurationThenItsParticlesLiveOut) {
  ps->playOnAwake = false;
  fx->SetActive(true);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Run(0.9f);
  EXPECT_TRUE(ps->isEmitting());
  Run(0.2f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "the last particles still live";
  Run(0.5f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->playCount(), 1u);
}

TEST_F(ParticleSystemTest, PlayingAgainRestartsAndLoopingNeverEnds) {
  fx->SetActive(true);  // plays on awake
  EXPECT_EQ(ps->playCount(), 1u);
  Run(0.8f);
  ps->Play();
  EXPECT_EQ(ps->playCount(), 2u);
  EXPECT_NEAR(ps->elapsed(), 0.0f, 1e-6f);
  Run(1.0f);
  EXPECT_TRUE(ps->isPlaying()) << "the second cycle runs its full duration";

  ps->looping = true;
  ps->Play();
  Run(5.0f);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_LT(ps->time(), ps->duration);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  Run(0.6f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, DeactivatingClearsAndChildrenPlayWithTheirParent) {
  SceneObject* child = world.CreateObject("Sparks", fx);
  auto* sparks = child->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  ps->playOnAwake = false;
  fx->SetActive(true);
  ps->Play();
  // Neither system plays on awake, so only the parent's Play can have started the child.
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_EQ(RenderWorld::Of(world).particleSystems().size(), 2u);
  fx->SetActive(false);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_TRUE(sparks->isStopped());
  EXPECT_TRUE(RenderWorld::Of(world).particleSystems().empty());
}

}  // namespace
}  // namespace dd
