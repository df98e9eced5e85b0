// dolldash-soak: the bot plays level after level, headless, while the simulated services
// misbehave at random. After every level the player's cash must equal what the levels paid less
// what was spent, every change of cash must have a cause, no level may hang, and resident memory
// may grow by less than 2 MB from level 100 to the last.
//
//   dolldash-soak --levels 1000 --seed 1 --report soak.md
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CoinLedger.h"
#include "FaultFlipper.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "game/GameApp.h"
#include "game/bot/BotRunner.h"
#include "game/core/GameData.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/runner/FixedTouchField.h"

namespace {

using namespace dd;
using namespace dd::game;

constexpr long kMemoryFromLevel = 100;
constexpr double kMemoryLimitMb = 2.0;
// The third hung level ends the run, so a broken build does not sit through the time-out of each
// remaining level.
constexpr int kHangsBeforeGivingUp = 3;

// The second number in statm is the resident size in pages, hence the page size: 2560 pages of
// 4096 bytes make 10 MB. When the file cannot be read, the result is 0.
double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Totals of the run. A played level counts in levels and in exactly one of won, lost or hung. An
// entry in problems is what makes the run fail.
struct Figures {
  long levels = 0, won = 0, lost = 0, hung = 0, idleVisits = 0, claims = 0;
  double gameSeconds = 0, wallSeconds = 0;
  double rssAtFrom = 0, rssAtEnd = 0, rssPeak = 0;
  long frames = 0;
  std::vector<std::string> problems;
};

// Puts the cash worked out from the ledger next to the stored amount, so a mismatch shows in the
// table itself. The problems follow as a list, each set off by a blank line that also ends the
// table.
void WriteReport(const std::string& file, const Figures& f, const CoinLedger& ledger,
                 const FaultFlipper& flipper, long coins, std::uint64_t seed) {
  std::ofstream out(file);
  out << "| figure | value |\n|---|---|\n";
  out << fmt::format("| seed | {} |\n", seed);
  out << fmt::format("| levels played | {} (won {}, lost {}, hung {}) |\n", f.levels, f.won, f.lost, f.hung);
  out << fmt::format("| idle scene visits / claimed payouts | {} / {} |\n", f.idleVisits, f.claims);
  out << fmt::format("| game time / wall time | {:.0f} s / {:.0f} s ({} frames) |\n", f.gameSeconds,
                     f.wallSeconds, f.frames);
  out << fmt::format("| cash: start + earned - spent = now | {} + {} - {} = {} (stored {}) |\n",
                     ledger.startCoins(), ledger.earned(), ledger.spent(),
                     ledger.startCoins() + ledger.earned() - ledger.spent(), coins);
  out << fmt::format("| earned: pickups / payouts | {} / {} |\n", ledger.pickups(), ledger.payouts());
  out << fmt::format("| spent: zones / skins | {} / {} |\n", ledger.zones(), ledger.skins());
  out << fmt::format("| unexplained cash changes | {} |\n", ledger.faults().size());
  out << fmt::format("| service faults | {} |\n", flipper.Describe());
  out << fmt::format("| resident memory at level {} / at the end / peak | {:.2f} / {:.2f} / {:.2f} MB |\n",
                     kMemoryFromLevel, f.rssAtFrom, f.rssAtEnd, f.rssPeak);
  out << fmt::format("| problems | {} |\n", f.problems.size());
  for (const std::string& p : f.problems) out << "\n- " << p;
  out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"DollDash soak: the bot plays many levels while the services misbehave"};
  long levels = 1000;
  std::uint64_t seed = 1;
  std::string dataDir, report, logLevel = "off";
  double faultSeconds = 3.0;
  std::string faultKinds;
  cli.add_option("--levels", levels, "levels to play")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "seed of the game, the services, the bot and the faults");
  cli.add_option("--data-dir", dataDir, "stored settings on disk here (default: in memory)");
  cli.add_option("--report", report, "write the figures as a Markdown table to this file");
  cli.add_option("--fault-seconds", faultSeconds, "mean seconds between two service faults");
  cli.add_option("--faults", faultKinds, "faults to flip: fill, load, offline, early (default all)");
  cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off");
  CLI11_PARSE(cli, argc, argv);
  SetLogLevel(ParseLogLevel(logLevel, LogLevel::Off));

  GameAppOptions options;
  options.fresh = dataDir.empty();
  options.dataDir =
      dataDir.empty() ? std::filesystem::temp_directory_path() / "dolldash-soak" : std::filesystem::path(dataDir);
  options.seed = seed;
  options.writeServiceLogs = false;
  ServicesConfig services;
  services.seed = seed;
  options.services = services;

  GameApp app(options);
  CoinLedger ledger(app.store());
  // Bound before Start, so that cash written while the game starts already passes through the
  // ledger, which noted the starting amount when it was built.
  GameData::Bind(&ledger);
  if (!app.Start()) {
    std::fprintf(stderr, "soak: the loading scene did not build\n");
    return 1;
  }
  // Derived from the seed to give the faults a sequence of their own while one --seed still
  // repeats the whole run; seed 1 gives 7920.
  FaultFlipper flipper(seed * 7919 + 1, faultSeconds, faultKinds);
  BotOptions bot;
  bot.seed = seed;
  // The bot gives a level up after its time-out of game time; a game whose clock stopped (paused
  // under a popup that never goes) would never reach it, so real seconds are watched too.
  double levelStart = 0;
  // Set once and never cleared: it keeps the quit from being requested again on later frames, and
  // tells the loop below to stop.
  bool clockStopped = false;
  bot.onFrame = [&](GameApp& a) {
    // The ledger goes first, settling the frame that just ran before the flipper disturbs the
    // services for the next one.
    ledger.BeforeFrame(a.world(), a.frames());
    const double now = a.world().time().unscaledTime;
    flipper.Frame(a.services(), now, bot.frameTime);
    // Twice the bot's own limit, which leaves the bot room to report an ordinary hang itself while
    // the game clock runs.
    if (now - levelStart > 2 * bot.levelTimeoutSeconds && !clockStopped) {
      clockStopped = true;
      a.world().RequestQuit();
    }
  };
  BotRunner runner(app, bot);

  Figures f;
  std::size_t faultsSeen = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  for (long i = 1; i <= levels; ++i) {
    LevelOutcome out;
    levelStart = app.world().time().unscaledTime;
    const bool finished = runner.PlayLevel(out);
    // BeforeFrame explains the frame before it, so without this extra call the totals compared
    // below would lack whatever the level's final frame wrote.
    ledger.BeforeFrame(app.world(), app.frames());  // the level's last frame
    ++f.levels;
    f.gameSeconds += out.gameSeconds;
    if (!finished || out.hung) {
      ++f.hung;
      f.problems.push_back(fmt::format("level {} (play {}) hung{}: {}", out.levelNumber, i,
                                       clockStopped ? " with the game clock stopped" : "", out.hangReason));
      std::fprintf(stderr, "soak: %s\n%s\ntime scale %.2f, touch %s, online %s\n", f.problems.back().c_str(),
                   app.Summary().c_str(), app.world().time().timeScale,
                   FixedTouchField::AllowTouch ? "allowed" : "blocked", app.services().IsOnline() ? "yes" : "no");
      // Setting the variable to any value turns the dump on. The buttons on screen help show which
      // popup the bot was stuck under.
      if (std::getenv("DD_SOAK_DUMP")) {
        std::vector<Button*> buttons;
        app.world().FindObjectsOfType(buttons, false);
        for (Button* b : buttons) std::fprintf(stderr, "  button on screen: %s\n", b->gameObject().Path().c_str());
        std::fprintf(stderr, "  touch field pressed %d\n", FixedTouchField::Pressed ? 1 : 0);
      }
      // A stopped clock ends the run at once, as the world has already been asked to quit. After
      // any other hang the next level is tried, skipping the cash and memory checks for this one.
      if (f.hung >= kHangsBeforeGivingUp || clockStopped) break;
      continue;
    }
    out.won ? ++f.won : ++f.lost;
    if (out.visitedIdle) ++f.idleVisits;
    if (out.claimed) ++f.claims;

    const long coins = GameData::Coins();
    // With 100 at the start, 50 earned and 30 spent, 120 must be stored. A change the ledger could
    // not explain enters none of its totals, so the mismatch is reported again after later plays
    // unless another one cancels it.
    const std::int64_t expected = ledger.startCoins() + ledger.earned() - ledger.spent();
    if (coins != expected) {
      f.problems.push_back(fmt::format("after play {} (level {}): cash is {}, but {} + {} earned - {} spent = {}",
                                       i, out.levelNumber, coins, ledger.startCoins(), ledger.earned(),
                                       ledger.spent(), expected));
    }
    // The ledger's list only grows, so remembering how far it was read copies each fault once,
    // under the play after which it was found.
    for (; faultsSeen < ledger.faults().size(); ++faultsSeen)
      f.problems.push_back(fmt::format("play {} (level {}): {}", i, out.levelNumber, ledger.faults()[faultsSeen]));

    const double rss = ResidentMb();
    f.rssPeak = std::max(f.rssPeak, rss);
    // The baseline is taken after this many levels rather than at the start, so memory taken up
    // during the earlier ones does not count as growth.
    if (i == kMemoryFromLevel) f.rssAtFrom = rss;
    f.rssAtEnd = rss;
    if (i % 50 == 0 || i == levels) {
      std::printf("soak: %ld levels (won %ld, lost %ld), cash %ld, rss %.2f MB, %s\n", i, f.won, f.lost, coins,
                  rss, OutcomeLine(out).c_str());
      // Output to a pipe or file is buffered, and flushing makes progress visible during a long
      // run.
      std::fflush(stdout);
    }
  }
  f.frames = app.frames();
  f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Checked only when levels were played beyond the baseline. Growth equal to the limit fails:
  // from 40 MB, 42 MB is a problem and 41.9 MB is not.
  if (f.levels > kMemoryFromLevel && f.rssAtEnd - f.rssAtFrom >= kMemoryLimitMb) {
    f.problems.push_back(fmt::format("resident memory grew by {:.2f} MB from level {} to level {}",
                                     f.rssAtEnd - f.rssAtFrom, kMemoryFromLevel, f.levels));
  }

  const long coins = GameData::Coins();
  std::printf("soak: %ld levels in %.0f s (%.0f s of game time): won %ld, lost %ld, hung %ld\n", f.levels,
              f.wallSeconds, f.gameSeconds, f.won, f.lost, f.hung);
  // The casts match %lld, since std::int64_t may be plain long on the platform.
  std::printf("soak: cash %lld start + %lld earned - %lld spent = %ld; %s\n",
              static_cast<long long>(ledger.startCoins()), static_cast<long long>(ledger.earned()),
              static_cast<long long>(ledger.spent()), coins, flipper.Describe().c_str());
  if (f.levels > kMemoryFromLevel)
    std::printf("soak: resident memory %.2f MB at level %ld, %.2f MB at the end (peak %.2f MB)\n", f.rssAtFrom,
                kMemoryFromLevel, f.rssAtEnd, f.rssPeak);
  for (const std::string& p : f.problems) std::printf("soak: PROBLEM %s\n", p.c_str());
  // Written for failed runs too, and before the binding changes, while the ledger is still in use.
  if (!report.empty()) WriteReport(report, f, ledger, flipper, coins, seed);
  // The ledger was declared after the app and is destroyed before it, so GameData is pointed back
  // at the app's own store first; otherwise it would be left bound to a destroyed ledger while the
  // app shuts down.
  GameData::Bind(&app.store());
  std::printf("soak: %s\n", f.problems.empty() ? "all passed" : "FAILED");
  // The exit code lets a script tell success (0) from one or more problems (1).
  return f.problems.empty() ? 0 : 1;
}
