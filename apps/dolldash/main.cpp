// dolldash: plays the game in a window or headless (tests, simulations, automated play), runs
// scenario scripts and prints the simulated services' logs.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FrontendFlags.h"
#include "GameHost.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceProfile.h"
#include "engine/services/ServiceLogPrinter.h"
#include "engine/store/DataDir.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameApp.h"
#include "game/bot/Autoplay.h"
#include "game/bot/BotPilot.h"
#include "game/bot/BotRunner.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelsManager.h"
#include "game/sim/ScenarioRunner.h"

namespace {

struct Options {
  bool headless = false;
  double seconds = 10.0;
  // Negative means not given, and the length then comes from `seconds`; 0 is a real request for no
  // frames.
  long frames = -1;
  std::uint64_t seed = 1;
  // Tells an explicit --seed 1 from the default of 1, so that a scenario run overrides the seed
  // only when asked to.
  bool seedGiven = false;
  std::string dataDir;
  bool fresh = false;
  std::string servicesFile;
  std::string device;
  std::string logLevel = "info";
};

struct BotFlags {
  std::string mode;        // "", "good" or "careless"
  std::string levels;      // a count, or "all": up to the last authored level
  double claimChance = 0.5;
  bool mustWin = false;
  int fromLevel = 0;       // start at this visible level number (writes the stored progress)
};

struct SimOptions {
  std::string script;
  std::string report;
};

// Loads and plays one scenario, then prints its summary. Exit codes: 0 when it passed, 1 when it
// did not, 2 when the script could not be loaded.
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
  // An empty string means the flag was not given, and the scenario options then keep their own
  // default; the same holds for the device and services below.
  if (!o.dataDir.empty()) so.dataDir = o.dataDir;
  if (o.seedGiven) so.seed = o.seed;
  if (!o.device.empty()) so.device = o.device;
  if (!o.servicesFile.empty()) so.servicesFile = o.servicesFile;
  dd::game::ScenarioRunner runner;
  const dd::game::ScenarioResult result = runner.Run(script, so);
  result.PrintSummary(std::cout);
  if (!s.report.empty()) {
    std::ofstream out(s.report);
    // A stored text need not be UTF-8 (a damaged store): shown with replacement characters.
    out << result.ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // A failed open leaves the stream in a failed state, so this one test covers opening and
    // writing. The exit code stays that of the scenario.
    if (!out) std::fprintf(stderr, "dolldash sim: could not write the report %s\n", s.report.c_str());
  }
  return result.passed ? 0 : 1;
}

// The authored levels left to play from the stored progress; 0 before the main scene is up.
int AuthoredLevelsLeft() {
  const dd::game::GameManager* gm = dd::game::GameManager::Instance;
  if (!gm || !gm->Levels) return 0;
  const int authored = static_cast<int>(gm->Levels->AllLevels.size());
  // The current level counts as left: with 30 authored levels and visible level 28, 30 - 28 + 1 =
  // 3 (28, 29 and 30). Past the last one the sum would go negative, hence the floor of 0.
  return std::max(0, authored - dd::game::GameData::VisibleLevelId() + 1);
}

// Plays levels with the bot, a progress line on stderr and the table on stdout.
int RunBot(dd::game::GameApp& game, const Options& o, const BotFlags& b) {
  // Without --levels the bot plays a single level.
  int levels = 1;
  const bool all = b.levels == "all";
  if (!all && !b.levels.empty()) {
    try {
      levels = std::stoi(b.levels);
    } catch (const std::exception&) {
      // Text that is no number, or one too large for an int, takes the same path as a count below
      // 1.
      levels = -1;
    }
    if (levels < 1) {
      std::fprintf(stderr, "dolldash: --levels takes a count of 1 or more, or \"all\"; got '%s'\n",
                   b.levels.c_str());
      return 2;
    }
  }
  // Only a terminal gets the rewritten progress line; output sent to a file keeps just one line
  // per level.
  const bool tty = isatty(fileno(stderr)) != 0;
  int played = 0;
  long frame = 0;
  dd::game::BotOptions options;
  options.seed = o.seed;
  options.careless = b.mode == "careless";
  options.claimChance = b.claimChance;
  options.onFrame = [&](dd::game::GameApp& app) {
    // The rewritten line on a terminal follows the level as it goes.
    if (!tty || ++frame % 30 != 0) return;
    const auto& pilot = app.world().GetSystem<dd::game::BotPilot>();
    // Carriage return and the erase sequence replace the previous text in place. `played` counts
    // finished levels, so the one in progress is one more.
    std::fprintf(stderr, "\r\033[K[%d/%s] level %d: %s, %.0f s", played + 1,
                 all ? "all" : std::to_string(levels).c_str(), dd::game::GameData::VisibleLevelId(),
                 pilot ? dd::game::BotPilot::StageName(pilot->stage()) : "?", app.world().time().time);
  };
  dd::game::BotRunner bot(game, options);
  std::vector<dd::game::LevelOutcome> outcomes;
  bool hung = false, lost = false;
  for (;;) {
    if (!all && played >= levels) break;
    dd::game::LevelOutcome out;
    const bool ok = bot.PlayLevel(out);
    // Stored before the hang check, so that the table also shows the level that hung.
    outcomes.push_back(out);
    ++played;
    if (tty) std::fprintf(stderr, "\r\033[K");
    std::fprintf(stderr, "[%d] %s, %.1f s in %.0f ms%s\n", played, dd::game::OutcomeLine(out).c_str(),
                 out.gameSeconds, out.wallMs, ok ? "" : (": " + out.hangReason).c_str());
    if (!ok) {
      hung = true;
      break;
    }
    lost = lost || !out.won;
    // Tested after a level, so "all" plays at least one even when none is left at the start.
    if (all && AuthoredLevelsLeft() == 0) break;
  }
  dd::game::PrintOutcomeTable(std::cout, outcomes);
  if (hung) return 1;
  // A hang has already returned 1, so 3 means that every level ended but at least one was lost.
  return b.mustWin && lost ? 3 : 0;
}

}  // namespace

// Parses the flags, serves the subcommands, then builds and starts one game and hands it to the
// bot, the window or the plain headless loop, in that order of choice. Arguments that are refused
// give 2, before any game is made.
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

  BotFlags bot;
  // The braces give the value a bare --autoplay stores; another value has to follow an equals
  // sign.
  app.add_flag("--autoplay{good}", bot.mode,
               "The bot plays: --autoplay (a good player) or --autoplay=careless (taps to start, never "
               "steers)")
      ->check(CLI::IsMember({"good", "careless"}));
  app.add_option("--levels", bot.levels,
                 "With --autoplay --headless: levels to play from the stored progress (a count, or "
                 "\"all\" for the authored levels left); prints a table")
      ->needs("--autoplay");
  app.add_option("--claim-chance", bot.claimChance, "With --autoplay: chance of claiming the multiplied cash (0..1)")
      ->check(CLI::Range(0.0, 1.0))
      ->needs("--autoplay");
  app.add_option("--from-level", bot.fromLevel,
                 "Start at this level: stores VisibleLevelId N and LevelNo N-1 (with --fresh, nothing "
                 "is kept)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--must-win", bot.mustWin, "With --autoplay --headless: exit 3 when a level is lost")
      ->needs("--autoplay");

  SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run a scenario script headless and report (docs/scenario.md)");
  // Lets flags of the main command follow the subcommand: in "sim --script a.json --seed 5" the
  // seed lands in the shared options.
  simCmd->fallthrough();
  simCmd->add_option("--script", sim.script, "The scenario script (JSON)")->required();
  simCmd->add_option("--report", sim.report, "Write the full report as JSON to this file");

  bool follow = false;
  CLI::App* logsCmd = app.add_subcommand("logs", "Print what the simulated services received");
  logsCmd->fallthrough();
  logsCmd->add_flag("--follow", follow, "Keep printing new records as they arrive");

  // Returns from main on --help, on a parse error and after a --script run without a subcommand,
  // which has then already played to its end.
  CLI11_PARSE(app, argc, argv);
  dd::SetLogLevel(dd::ParseLogLevel(o.logLevel));

  if (*simCmd) return RunSim(o, sim);
  if (*logsCmd) {
    const std::filesystem::path dir = o.dataDir.empty() ? dd::DefaultDataDir() : std::filesystem::path(o.dataDir);
    dd::PrintServiceLogs(dir, follow, std::cout);
    return 0;
  }

  dd::game::GameAppOptions options;
  // Decided by whether a window, picture or benchmark was asked for.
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
  if (bot.fromLevel > 0 && !o.fresh && o.dataDir.empty()) {
    // The player's own progress is not rewritten on a whim.
    std::fprintf(stderr, "dolldash: --from-level rewrites the stored progress; give --fresh or --data-dir\n");
    return 2;
  }
  dd::game::GameApp game(options);
  if (bot.fromLevel > 0) {
    // Written after the constructor, which gives access to the store, and before Start builds the
    // loading scene, so the scene finds them in place. For --from-level 5 the stored values are 5
    // and 4.
    game.store().SetInt("VisibleLevelId", bot.fromLevel);
    game.store().SetInt("LevelNo", bot.fromLevel - 1);
    game.store().SetInt("LvlsRemaining", 0);
  }
  if (!game.Start()) {
    std::fprintf(stderr, "dolldash: the loading scene could not be built\n");
    return 1;
  }
  // The bot's runner drives the frames itself, so --seconds and --frames have no part in this
  // path.
  if (!bot.mode.empty() && !window.wanted()) return RunBot(game, o, bot);
  if (!bot.mode.empty()) {
    dd::game::SetBotAutoplay(game, true);
    if (bot.mode == "careless") {
      dd::game::BotPilot& pilot = dd::game::BotPilot::Install(game.world());
      pilot.Configure({o.seed, true, bot.claimChance, true});
    }
  }
  if (window.wanted()) {
#ifdef DD_HAVE_FRONTEND
    // Made after the game it refers to, and so destroyed before it.
    GameHost host(game);
    return window.Run(host);
#else
    std::fprintf(stderr, "dolldash: this build has no window (built without the front end)\n");
    return 1;
#endif
  }
  // An explicit frame count wins, even 0. Otherwise the half rounds to the nearest frame: 1.01 s
  // is 60.6 frames and gives 61, where a bare cast would give 60.
  const long frames = o.frames >= 0 ? o.frames : static_cast<long>(o.seconds * 60.0 + 0.5);
  // A steady clock, so that a change of the system time during the run cannot distort the result.
  const auto start = std::chrono::steady_clock::now();
  game.RunFrames(frames);
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("dolldash: ran %ld frames headless (seed %llu) in %.1f ms\n%s\n", game.frames(),
              static_cast<unsigned long long>(o.seed), wallMs, game.Summary().c_str());
  return 0;
}
