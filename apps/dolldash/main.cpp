// dolldash: plays the game headless (tests, simulations, automated play) or in a window.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "FrontendFlags.h"
#if DD_HAVE_GAME
#include "GameHost.h"
#include "game/GameApp.h"
#endif

namespace {

struct Options {
  bool headless = false;
  double seconds = 10.0;
  long frames = -1;
  std::uint64_t seed = 1;
  std::string dataDir;
  bool fresh = false;
  std::string servicesFile;
  std::string logLevel = "info";
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"DollDash: dress up and repair dolls on a short track."};
  Options o;
  app.add_flag("--headless", o.headless, "Run without a window, on a fixed 1/60 s clock");
  app.add_option("--seconds", o.seconds, "Game seconds to run headless")->check(CLI::NonNegativeNumber);
  app.add_option("--frames", o.frames, "Frames to run headless (overrides --seconds)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", o.seed, "Seed of the game's random generator");
  app.add_option("--data-dir", o.dataDir, "Folder of the stored settings and service logs");
  app.add_flag("--fresh", o.fresh, "Keep the stored settings in memory: start new, leave nothing");
  app.add_option("--services", o.servicesFile, "Settings of the simulated services (JSON)");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off");
  FrontendFlags window;
  window.AddTo(app);
  CLI11_PARSE(app, argc, argv);

  dd::SetLogLevel(dd::ParseLogLevel(o.logLevel));

#if DD_HAVE_GAME
  dd::game::GameAppOptions options;
  options.headless = !window.wanted();
  options.seed = o.seed;
  options.dataDir = o.dataDir;
  options.fresh = o.fresh;
  if (!o.servicesFile.empty()) options.servicesFile = o.servicesFile;
  dd::game::GameApp game(options);
  if (!game.Start()) {
    std::fprintf(stderr, "dolldash: the loading scene could not be built\n");
    return 1;
  }
  if (window.wanted()) {
    GameHost host(game);
    return window.Run(host);
  }
  const long frames = o.frames >= 0 ? o.frames : static_cast<long>(o.seconds * 60.0 + 0.5);
  const auto start = std::chrono::steady_clock::now();
  game.RunFrames(frames);
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("dolldash: ran %ld frames headless (seed %llu) in %.1f ms\n%s\n", game.frames(),
              static_cast<unsigned long long>(o.seed), wallMs, game.Summary().c_str());
  return 0;
#else
  dd::World world;
  if (window.wanted()) return window.Run(world);
  std::fprintf(stderr, "dolldash: this build has no game library\n");
  return 1;
#endif
}
