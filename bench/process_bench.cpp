// The real executable, started as a player's phone would start it: the time from the process
// start to the main menu of the main scene (the loading bar's wait skipped by a scenario that
// starts in scene 1 and ends when the menu shows), and the peak memory of a headless run of 30
// levels played by the autoplay bot. Each run is a child process, measured by its wall time
// and the kernel's account of its resident memory (getrusage of the child).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifndef DD_DOLLDASH
#define DD_DOLLDASH "dolldash"
#endif
#ifndef DD_SOURCE_DIR
#define DD_SOURCE_DIR "."
#endif

struct ChildRun {
  bool started = false;
  int exitCode = -1;
  double wallSeconds = 0;
  double peakMegabytes = 0;
};

// Runs the executable with `args`, its output thrown away, and waits for it.
ChildRun Spawn(const std::vector<std::string>& args) {
  ChildRun run;
  std::vector<char*> argv;
  std::string exe = DD_DOLLDASH;
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return run;
  run.started = true;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

std::string DataDir() {
  static const dd::bench::TempFolder folder;
  return folder.path();
}

void BM_BinaryStartupToMainMenu(benchmark::State& state) {
  const std::string script = std::string(DD_SOURCE_DIR) + "/bench/startup_menu.json";
  double peak = 0;
  for (auto _ : state) {
    const ChildRun run =
        Spawn({"sim", "--fresh", "--data-dir", DataDir(), "--log-level", "off", "--script", script});
    if (!run.started || run.exitCode != 0) {
      state.SkipWithError("dolldash sim did not reach the main menu");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["peak_mb"] = peak;
}
BENCHMARK(BM_BinaryStartupToMainMenu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BinaryThirtyLevels(benchmark::State& state) {
  for (auto _ : state) {
    const ChildRun run = Spawn({"--headless", "--autoplay", "--levels", "30", "--fresh", "--data-dir", DataDir(),
                                "--log-level", "off"});
    if (!run.started || run.exitCode != 0) {
      state.SkipWithError("dolldash --headless --autoplay --levels 30 failed (is the autoplay bot built?)");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    state.counters["peak_mb"] = run.peakMegabytes;
  }
}
BENCHMARK(BM_BinaryThirtyLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
