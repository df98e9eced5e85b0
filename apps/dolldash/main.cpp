// dolldash: plays the game headless (tests, simulations, automated play) or in a window.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

struct Options {
  bool headless = false;
  double seconds = 10.0;
  long frames = -1;
  std::uint64_t seed = 1;
  std::string dataDir;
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
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off");
  CLI11_PARSE(app, argc, argv);

  dd::SetLogLevel(dd::ParseLogLevel(o.logLevel));
  dd::Random::Global().Seed(o.seed);

  dd::World world;
  dd::HeadlessClock clock;
  const long frames = o.frames >= 0 ? o.frames : static_cast<long>(o.seconds * 60.0 + 0.5);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames && !world.quitRequested(); ++i) world.Frame(clock.NextFrameTime());
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("dolldash: ran %ld frames headless (%.2f s of game time, seed %llu) in %.1f ms\n",
              frames, world.time().time, static_cast<unsigned long long>(o.seed), wallMs);
  return 0;
}
