// The cost of a frame: a world of N objects of which M update. The figure that matters is
// nanoseconds per updating component, which must not grow with the idle objects, and heap
// allocations per steady-state frame, which must be zero.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"
#include "support/AllocCounter.h"

namespace {

class Spinner : public dd::Component {
  DD_COMPONENT(Spinner)
 public:
  float angle = 0;
  void Update() override {
    angle += 90.0f * time().DeltaTime();
    transform().SetLocalRotation(dd::Euler(0, angle, 0));
  }
};

class Idle : public dd::Component {
  DD_COMPONENT(Idle)
};

class Waiter : public dd::Component {
  DD_COMPONENT(Waiter)
 public:
  dd::Sequence Loop() {
    const dd::Wait wait{0.5f};
    for (;;) co_await wait;
  }
};

void BM_Frame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int updating = static_cast<int>(state.range(1));
  dd::World world;
  for (int i = 0; i < objects; ++i) {
    dd::SceneObject* o = world.CreateObject("o");
    if (i < updating)
      o->AddComponent<Spinner>();
    else
      o->AddComponent<Idle>();
    if (i % 100 == 0) {
      auto* w = o->AddComponent<Waiter>();
      w->StartSequence(w->Loop());
    }
  }
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);  // settle first frames
  const auto before = dd::bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  const auto allocs = dd::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["ns_per_updater"] = benchmark::Counter(
      static_cast<double>(frames) * updating, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Args({2000, 200})->Args({20000, 200})->Args({2000, 2000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
