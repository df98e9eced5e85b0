// The cost of one physics step on a runner track: 500 trigger volumes (gates, pickups) resting on
// a ground, a few colliders that move. Figures that matter: microseconds per step with three
// movers (budget 50), the step with nothing moving (close to nothing), heap allocations per step
// (zero once warm).
#include <benchmark/benchmark.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"

namespace {

// Counts contacts the way a track object listens for its runner.
class Listener : public dd::Component {
  DD_COMPONENT(Listener)
 public:
  int contacts = 0;
  void OnTriggerBegin(dd::Collider& other) override {
    contacts += other.gameObject().CompareTag("Player");
  }
  void OnTriggerInside(dd::Collider&) override { ++contacts; }
  void OnTriggerEnd(dd::Collider&) override { --contacts; }
};

struct Track {
  dd::World world;
  dd::PhysicsWorld& physics = world.AddSystem<dd::PhysicsWorld>(world);
  std::vector<dd::SceneObject*> movers;

  explicit Track(int movers_, bool dynamicWalker = false) {
    dd::SceneObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 250});
    ground->AddComponent<dd::BoxCollider>()->SetSize({20, 1, 520});
    // Gate pairs and pickups, one every 2 units along 500 units: 500 trigger volumes.
    for (int i = 0; i < 250; ++i) {
      for (float x : {-1.5f, 1.5f}) {
        dd::SceneObject* gate = world.CreateObject("Gate");
        gate->transform().SetPosition({x, 1, 2.0f * static_cast<float>(i)});
        auto* c = gate->AddComponent<dd::BoxCollider>();
        c->SetSize({2.8f, 2, 1});
        c->SetTrigger(true);
        gate->AddComponent<Listener>();
      }
    }
    for (int m = 0; m < movers_; ++m) {
      dd::SceneObject* o = world.CreateObject(m == 0 ? "Player" : "Runner");
      o->tag = m == 0 ? "Player" : "AI";
      o->transform().SetPosition({m == 0 ? -1.5f : 1.5f, 1, 0.0f});
      o->AddComponent<dd::CapsuleCollider>();
      if (m == 0) o->AddComponent<dd::Rigidbody>()->SetKinematic(true);
      if (dynamicWalker && m == 0) o->GetComponent<dd::Rigidbody>()->SetKinematic(false);
      movers.push_back(o);
    }
    for (int i = 0; i < 5; ++i) Step(0);
  }

  // Runners advance 0.3 units per step, as at the game's forward speed.
  void Step(int step) {
    for (std::size_t m = 0; m < movers.size(); ++m) {
      dd::SceneObject* o = movers[m];
      const float z = std::fmod(0.3f * static_cast<float>(step) + static_cast<float>(m), 500.0f);
      if (auto* rb = o->GetComponent<dd::Rigidbody>(); rb && !rb->isKinematic())
        rb->SetVelocity({0, 0, 15});
      else if (step > 0)
        o->transform().SetPosition({o->transform().position().x, 1, z});
    }
    physics.OnPhysicsStep(0.02f);
  }
};

void Report(benchmark::State& state, Track& t, std::int64_t steps, std::uint64_t allocs) {
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["pairs"] = t.physics.stats().triggerPairs;
  state.counters["tests_per_step"] = t.physics.stats().pairTests;
}

void BM_StepWithMovers(benchmark::State& state) {
  Track t(static_cast<int>(state.range(0)));
  int step = 1;
  for (int i = 0; i < 200; ++i) t.Step(step++);  // warm every buffer
  const auto before = dd::bench::AllocationCount();
  std::int64_t steps = 0;
  for (auto _ : state) {
    t.Step(step++);
    ++steps;
  }
  Report(state, t, steps, dd::bench::AllocationCount() - before);
}
BENCHMARK(BM_StepWithMovers)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_StepNothingMoving(benchmark::State& state) {
  Track t(3);
  for (int i = 0; i < 200; ++i) t.Step(0);
  const auto before = dd::bench::AllocationCount();
  std::int64_t steps = 0;
  for (auto _ : state) {
    t.Step(0);
    ++steps;
  }
  Report(state, t, steps, dd::bench::AllocationCount() - before);
}
BENCHMARK(BM_StepNothingMoving)->Unit(benchmark::kMicrosecond);

// The idle scene's case: a dynamic walker pushed by its velocity every step among the volumes.
void BM_StepDynamicWalker(benchmark::State& state) {
  Track t(1, true);
  int step = 1;
  for (int i = 0; i < 200; ++i) t.Step(step++);
  const auto before = dd::bench::AllocationCount();
  std::int64_t steps = 0;
  for (auto _ : state) {
    t.Step(step++);
    ++steps;
    if (t.movers[0]->transform().position().z > 480)
      t.movers[0]->transform().SetPosition({-1.5f, 1, 0});
  }
  Report(state, t, steps, dd::bench::AllocationCount() - before);
}
BENCHMARK(BM_StepDynamicWalker)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
