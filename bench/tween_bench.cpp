// The cost of advancing tweens: 10,000 OutBack float tweens stepped at 1/60 s for 60 frames,
// done three ways in one program: the engine's tween system (through World::Frame, so the
// frame's own overhead is in the figure), a bare hand-written loop (the floor: a struct of
// from, to, duration, elapsed and a target pointer), and Debian's header-only tweening
// library. The figures that matter are nanoseconds per tween-step and the ratio to the bare
// loop (the system is to stay within 2x of it), and heap allocations per advancing frame,
// which must be zero. Each run starts its tweens in one untimed frame first, so the timed
// frames are pure advancing.
// The tweening library's headers use the fixed-width integers without including <cstdint>.
// clang-format off
#include <cstdint>
#include <tweeny/tweeny.h>
// clang-format on

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "support/AllocCounter.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kFrames = 60;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSteps = static_cast<double>(kTweens) * kFrames;

// Between 1.5 and 2.5 s, so no tween ends inside the timed frames.
float DurationOf(int i) { return 1.5f + static_cast<float>(i % 100) * 0.01f; }

std::map<std::string, double>& NsPerStep() {
  static std::map<std::string, double> m;
  return m;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, const char* name, double seconds, double allocations) {
  const double ns = seconds * 1e9 / (static_cast<double>(state.iterations()) * kSteps);
  state.counters["ns_per_step"] = ns;
  state.counters["allocs_per_frame"] =
      allocations / (static_cast<double>(state.iterations()) * kFrames);
  NsPerStep()[name] = ns;
}

void BM_TweenSystem(benchmark::State& state) {
  double seconds = 0, allocations = 0;
  for (auto _ : state) {
    dd::World world;
    dd::TweenSystem& tweens = dd::InstallTweens(world);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
      tweens.Field(values[i], 1.0f, DurationOf(i)).SetEase(dd::Ease::OutBack);
    world.Frame(kFrame);
    const auto before = dd::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      world.Frame(kFrame);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    allocations += static_cast<double>(dd::bench::AllocationCount() - before);
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, "system", seconds, allocations);
}
BENCHMARK(BM_TweenSystem)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with every tween bound to an owner whose life block is checked at every step, as
// game tweens of transforms and components are.
void BM_TweenSystemOwned(benchmark::State& state) {
  double seconds = 0, allocations = 0;
  for (auto _ : state) {
    dd::World world;
    dd::TweenSystem& tweens = dd::InstallTweens(world);
    std::vector<float> values(kTweens, 0.0f);
    std::vector<dd::SceneObject*> owners;
    for (int i = 0; i < kTweens / 10; ++i) owners.push_back(world.CreateObject("owner"));
    for (int i = 0; i < kTweens; ++i)
      tweens.Field(*owners[i / 10], values[i], 1.0f, DurationOf(i)).SetEase(dd::Ease::OutBack);
    world.Frame(kFrame);
    const auto before = dd::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      world.Frame(kFrame);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    allocations += static_cast<double>(dd::bench::AllocationCount() - before);
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Report(state, "system, owned", seconds, allocations);
}
BENCHMARK(BM_TweenSystemOwned)->UseManualTime()->Unit(benchmark::kMillisecond);

// The general path: endless yoyo loops that turn several times inside the timed frames, with
// update and loop-end callbacks. Not one of the compared figures; it shows that turning, looping
// and calling back allocate nothing either.
void BM_TweenSystemLooping(benchmark::State& state) {
  double seconds = 0, allocations = 0;
  for (auto _ : state) {
    dd::World world;
    dd::TweenSystem& tweens = dd::InstallTweens(world);
    std::vector<float> values(kTweens, 0.0f);
    int updates = 0, turns = 0;
    for (int i = 0; i < kTweens; ++i)
      tweens.Field(values[i], 1.0f, DurationOf(i) / 8.0f)
          .SetEase(dd::Ease::OutBack)
          .SetLoops(-1, dd::LoopType::Yoyo)
          .OnUpdate([&updates] { ++updates; })
          .OnStepComplete([&turns] { ++turns; });
    world.Frame(kFrame);
    const auto before = dd::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      world.Frame(kFrame);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    allocations += static_cast<double>(dd::bench::AllocationCount() - before);
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    benchmark::DoNotOptimize(updates + turns);
  }
  Report(state, "system, looping", seconds, allocations);
}
BENCHMARK(BM_TweenSystemLooping)->UseManualTime()->Unit(benchmark::kMillisecond);

struct BareTween {
  float from, to, duration, elapsed;
  float* target;
};

inline float OutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

void BM_BareLoop(benchmark::State& state) {
  double seconds = 0, allocations = 0;
  for (auto _ : state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<BareTween> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back({0.0f, 1.0f, DurationOf(i), 0.0f, &values[i]});
    auto step = [&] {
      for (BareTween& b : tweens) {
        b.elapsed += kFrame;
        float t = b.elapsed / b.duration;
        if (t > 1.0f) t = 1.0f;
        *b.target = b.from + (b.to - b.from) * OutBack(t);
      }
      benchmark::ClobberMemory();
    };
    step();
    const auto before = dd::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) step();
    const auto t1 = Clock::now();
    allocations += static_cast<double>(dd::bench::AllocationCount() - before);
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Report(state, "bare loop", seconds, allocations);
}
BENCHMARK(BM_BareLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Tweeny(benchmark::State& state) {
  // Its durations are 16-bit integers: tenths of a millisecond fit 2.5 s.
  constexpr int kUnitsPerSecond = 10000;
  const auto frame = static_cast<std::int32_t>(kFrame * kUnitsPerSecond + 0.5f);
  double seconds = 0, allocations = 0;
  for (auto _ : state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(tweeny::from(0.0f)
                           .to(1.0f)
                           .during(static_cast<std::uint16_t>(DurationOf(i) * kUnitsPerSecond))
                           .via(tweeny::easing::backOut));
    auto step = [&] {
      for (int i = 0; i < kTweens; ++i) values[i] = tweens[i].step(frame);
      benchmark::ClobberMemory();
    };
    step();
    const auto before = dd::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) step();
    const auto t1 = Clock::now();
    allocations += static_cast<double>(dd::bench::AllocationCount() - before);
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Report(state, "tweeny", seconds, allocations);
}
BENCHMARK(BM_Tweeny)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& ns = NsPerStep();
  std::printf("\nnanoseconds per tween-step:\n");
  for (const auto& [name, value] : ns) std::printf("  %-16s %6.2f\n", name.c_str(), value);
  const auto bare = ns.find("bare loop");
  if (bare != ns.end() && bare->second > 0) {
    for (const char* name : {"system", "system, owned", "system, looping", "tweeny"})
      if (auto it = ns.find(name); it != ns.end())
        std::printf("  %-16s %6.2fx the bare loop\n", name, it->second / bare->second);
  }
  return 0;
}
