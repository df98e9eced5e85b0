// What the simulated services cost the main thread: recording an analytics event (one JSON line
// written and flushed), a service event raised to its listeners, and a frame's clock advance
// when nothing is due.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/ServiceHub.h"
#include "support/AllocCounter.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
 public:
  BenchDir() {
    // mkdtemp writes the real name over the six X's in place, so it needs a buffer of our own, and
    // pattern holds the created path afterwards.
    std::string pattern = (fs::temp_directory_path() / "dd-services-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~BenchDir() {
    // The error_code overload reports a failed removal instead of throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  [[nodiscard]] const fs::path& Path() const { return dir_; }

 private:
  fs::path dir_;
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  // Call this after the timed loop, when iterations() has its final value. 3000 allocations over
  // 1000 iterations read as 3. The count covers the whole process, so work on other threads is
  // included.
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(dd::bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}

void BM_AnalyticsEventWithLog(benchmark::State& state) {
  // Declared before the hub so that it is destroyed after it: the folder must outlive the service
  // hub that was given its path.
  BenchDir dir;
  dd::ServicesConfig config;
  config.writeLogs = state.range(0) != 0;
  dd::ServiceHub hub(config, dir.Path());
  dd::AnalyticsEventService& analytics = hub.AnalyticsEvents();
  // Read after the hub is built, which keeps its set-up allocations out of the figure.
  const auto before = dd::bench::AllocationCount();
  for (auto _ : state) analytics.ReportEvent("GameData", R"({"LVL_12":"Complete"})");
  ReportAllocations(state, before);
}
BENCHMARK(BM_AnalyticsEventWithLog)->Arg(0)->Arg(1)->ArgName("logs");

void BM_ServiceEventEmit(benchmark::State& state) {
  dd::ServiceEvent<int> event;
  // Holds the subscriptions until the function returns, past the last Emit.
  std::vector<dd::Subscription> subs;
  int sum = 0;
  for (int i = 0; i < state.range(0); ++i) {
    subs.push_back(event.Subscribe([&sum](const int& v) { sum += v; }));
  }
  for (auto _ : state) event.Emit(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ServiceEventEmit)->Arg(1)->Arg(8);

void BM_ManualClockAdvanceIdle(benchmark::State& state) {
  BenchDir dir;
  dd::ServicesConfig config;
  config.clock = dd::SimClock::Mode::Manual;
  config.writeLogs = false;
  dd::ServiceHub hub(config, dir.Path());
  const auto before = dd::bench::AllocationCount();
  // One frame at 60 frames per second, passed in by hand.
  for (auto _ : state) hub.Advance(1.0 / 60.0);
  ReportAllocations(state, before);
}
BENCHMARK(BM_ManualClockAdvanceIdle);

}  // namespace

BENCHMARK_MAIN();
