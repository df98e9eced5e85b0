// dolldash: plays the game in a window or headless (tests, simulations, automated play), runs
// scenario scripts and prints the simulated services' logs.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "FrontendFlags.h"
#include "GameHost.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceProfile.h"
#include "engine/services/ServiceLogPrinter.h"
#include "engine/store/DataDir.h"
#include "game/GameApp.h"
#include "game/sim/ScenarioRunner.h"

namespace {

struct Options {
  bool headless = false;
  double seconds = 10.0;
  long frames = -1;
  std::uint64_t seed = 1;
  bool seedGiven = false;
  std::string dataDir;
  bool fresh = false;
  std::string servicesFile;
  std::string device;
  std::string logLevel = "info";
};

struct SimOptions {
  std::string script;
  std::string report;
};

int RunSim(const Options& o, const SimOptions& s) {
  dd::game::ScenarioScript script;
  try {
    script = dd::game::LoadScenarioFile(s.script);
  } catch (const dd::game::ScenarioError& e) {
    std::fprintf(stderr, "dolldash sim: %s\n", e.what());
    return 2;
  }
  dd::game::ScenarioOptions so;
  so.fresh = o.fresh;
  if (!o.dataDir.empty()) so.dataDir = o.dataDir;
  if (o.seedGiven) so.seed = o.seed;
  if (!o.device.empty()) so.device = o.device;
  if (!o.servicesFile.empty()) so.servicesFile = o.servicesFile;
  dd::game::ScenarioRunner runner;
  const dd::game::ScenarioResult result = runner.Run(script, so);
  result.PrintSummary(std::cout);
  if (!s.report.empty()) {
    std::ofstream out(s.report);
    out << result.ToJson().dump(2) << "\n";
    if (!out) std::fprintf(stderr, "dolldash sim: could not write the report %s\n", s.report.c_str());
  }
  return result.passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"DollDash: dress up and repair dolls on a short track."};
  Options o;
  app.add_flag("--headless", o.headless, "Run without a window, on a fixed 1/60 s clock");
  app.add_option("--seconds", o.seconds, "Game seconds to run headless (default 10)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--frames", o.frames, "Frames to run headless (overrides --seconds)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", o.seed, "Seed of the game's random generator and the simulated services")
      ->each([&](const std::string&) { o.seedGiven = true; });
  app.add_option("--data-dir", o.dataDir, "Folder of the stored settings and service logs");
  app.add_flag("--fresh", o.fresh, "Keep the stored settings in memory: start new, leave nothing");
  app.add_option("--services", o.servicesFile, "Settings of the simulated services (JSON)");
  app.add_option("--device", o.device,
                 "Device to emulate: a profile name (desktop, low-1gb, low-2gb, mid-4gb, high-8gb, "
                 "tablet), WxH@MB, or a JSON file");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off");
  FrontendFlags window;
  window.AddTo(app);

  SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run a scenario script headless and report (docs/scenario.md)");
  simCmd->fallthrough();
  simCmd->add_option("--script", sim.script, "The scenario script (JSON)")->required();
  simCmd->add_option("--report", sim.report, "Write the full report as JSON to this file");

  bool follow = false;
  CLI::App* logsCmd = app.add_subcommand("logs", "Print what the simulated services received");
  logsCmd->fallthrough();
  logsCmd->add_flag("--follow", follow, "Keep printing new records as they arrive");

  CLI11_PARSE(app, argc, argv);
  dd::SetLogLevel(dd::ParseLogLevel(o.logLevel));

  if (*simCmd) return RunSim(o, sim);
  if (*logsCmd) {
    const std::filesystem::path dir = o.dataDir.empty() ? dd::DefaultDataDir() : std::filesystem::path(o.dataDir);
    dd::PrintServiceLogs(dir, follow, std::cout);
    return 0;
  }

  dd::game::GameAppOptions options;
  options.headless = !window.wanted();
  options.seed = o.seed;
  options.dataDir = o.dataDir;
  options.fresh = o.fresh;
  if (!o.servicesFile.empty()) options.servicesFile = o.servicesFile;
  if (!o.device.empty()) {
    std::string error;
    if (!dd::ParseDeviceProfile(o.device, options.device, error)) {
      std::fprintf(stderr, "dolldash: --device %s: %s\n", o.device.c_str(), error.c_str());
      return 2;
    }
  }
  dd::game::GameApp game(options);
  if (!game.Start()) {
    std::fprintf(stderr, "dolldash: the loading scene could not be built\n");
    return 1;
  }
  if (window.wanted()) {
#ifdef DD_HAVE_FRONTEND
    GameHost host(game);
    return window.Run(host);
#else
    std::fprintf(stderr, "dolldash: this build has no window (built without the front end)\n");
    return 1;
#endif
  }
  const long frames = o.frames >= 0 ? o.frames : static_cast<long>(o.seconds * 60.0 + 0.5);
  const auto start = std::chrono::steady_clock::now();
  game.RunFrames(frames);
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("dolldash: ran %ld frames headless (seed %llu) in %.1f ms\n%s\n", game.frames(),
              static_cast<unsigned long long>(o.seed), wallMs, game.Summary().c_str());
  return 0;
}
