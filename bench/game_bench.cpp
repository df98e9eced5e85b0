// What the whole game costs, headless, on the fixed 1/60 s clock: a frame of a level in play
// with the rival (nanoseconds and heap allocations, the allocations sorted into the moments the
// game may allocate in and the rest), a whole level played from its scene load to its
// completion, a reload of the main scene, and the start-up to the main menu in this process.
// A frame on a weak phone has 16.7 ms at 60 fps for drawing and everything else; the game's
// own logic is to take a sliver of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceProfile.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/GameApp.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/Panel.h"
#include "game/interface/UIManager.h"
#include "game/runner/PlayerManager.h"
#include "support/AllocCounter.h"
#include "support/TempFolder.h"
#include "support/AllocSites.h"
#if DD_BENCH_HAVE_BOT
#include "game/bot/BotRunner.h"
#endif

namespace {

namespace fs = std::filesystem;
using dd::game::GameApp;
using dd::game::GameManager;
using dd::game::Panel;

constexpr float kDt = 1.0f / 60.0f;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const fs::path& BenchDataDir() {
  static const dd::bench::TempFolder folder;
  return folder.path();
}

std::unique_ptr<GameApp> MakeApp(std::uint64_t seed = 3) {
  dd::game::GameAppOptions o;
  o.fresh = true;
  o.seed = seed;
  o.dataDir = BenchDataDir();
  o.writeServiceLogs = false;
  std::string error;
  // The phone the scenario scripts play on.
  dd::ParseDeviceProfile("1080x1920@4096", o.device, error);
  auto app = std::make_unique<GameApp>(o);
  // The invitation to rate the game (from level 2 on) would cover the touch field; a player
  // who has rated never sees it, and the scripted finger is such a player.
  app->store().SetInt("HasRated", 1);
  return app;
}

bool PanelIs(Panel p) {
  GameManager* gm = GameManager::Instance;
  return gm && gm->UI && gm->UI->CurrentPanel == p;
}

bool MainMenuShown() {
  GameManager* gm = GameManager::Instance;
  return gm && gm->Levels && gm->Levels->CurrentLevel && PanelIs(Panel::MainMenu) && gm->UI->MainMenu &&
         gm->UI->MainMenu->activeInHierarchy();
}

template <class Pred>
bool RunUntil(GameApp& app, Pred pred, double timeoutSeconds) {
  const long limit = static_cast<long>(timeoutSeconds / kDt);
  for (long i = 0; i < limit; ++i) {
    if (pred()) return true;
    app.Frame(kDt);
  }
  return pred();
}

// Loads the main scene for the level at `index` (0-based) and runs until its main menu shows.
bool LoadLevel(GameApp& app, int index) {
  app.store().SetInt("LevelNo", index);
  app.store().SetInt("VisibleLevelId", index + 1);
  app.world().scenes().LoadScene(1);
  app.Frame(kDt);
  return RunUntil(app, MainMenuShown, 5.0);
}

bool ClickPlay(GameApp& app) {
  std::vector<dd::Button*> buttons;
  app.world().FindObjectsOfType<dd::Button>(buttons, false);
  for (dd::Button* b : buttons) {
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    for (const dd::HandlerEntry& h : b->onClick.entries)
      if (h.name.ends_with("BUTTON_Play")) {
        b->Click();
        app.Frame(kDt);
        return true;
      }
  }
  return false;
}

// A finger on the screen sweeping slowly from side to side, as a player steers.
class Finger {
 public:
  explicit Finger(GameApp& app) : app_(app) {
    const dd::Device* d = app.world().GetSystem<dd::Device>();
    w_ = d ? static_cast<float>(d->screenWidth()) : 1080.0f;
    h_ = d ? static_cast<float>(d->screenHeight()) : 1920.0f;
  }
  void Down() {
    t_ = 0;
    Send(dd::PointerPhase::Down);
  }
  void Move() {
    t_ += kDt;
    Send(dd::PointerPhase::Move);
  }
  void Up() { Send(dd::PointerPhase::Up); }

 private:
  void Send(dd::PointerPhase phase) {
    if (auto* in = app_.world().GetSystem<dd::Input>())
      in->Queue(dd::PointerEvent{phase, w_ * (0.5f + 0.3f * std::sin(t_ * 1.7f)), h_ * 0.3f, 0});
  }
  GameApp& app_;
  float w_, h_, t_ = 0;
};

// The run of the level at `index` started: play pressed, the rival shown, the first touch made.
bool StartRun(GameApp& app, int index, Finger& finger) {
  finger.Up();  // the last run's finger
  if (!LoadLevel(app, index) || !ClickPlay(app)) return false;
  const bool rival = GameManager::Instance->Levels->CurrentLevel->HasAI;
  app.RunSeconds(rival ? 3.3 : 0.3, kDt);
  // Touches count once the preview hands the screen back; a touch before that is lifted and
  // made again.
  for (int tries = 0; tries < 120; ++tries) {
    finger.Down();
    app.Frame(kDt);
    if (GameManager::Instance->Player->_IsMoving) return true;
    finger.Up();
    app.Frame(kDt);
  }
  return GameManager::Instance->Player->_IsMoving;
}

int FirstRivalLevel(GameApp& app) {
  for (int i = 0; i < 64; ++i) {
    if (!LoadLevel(app, i)) return -1;
    if (GameManager::Instance->Levels->CurrentLevel->HasAI) return i;
    if (i + 1 >= static_cast<int>(GameManager::Instance->Levels->AllLevels.size())) return -1;
  }
  return -1;
}

// ---- a frame of a level in play with the rival ------------------------------------------------

// Each iteration is one frame of the run, timed alone. A run gives kRunFrames frames from half
// a second after the first touch (the runners at speed, the track objects met one by one), then
// the level is loaded again; loading is not timed.
void BM_LevelInPlayFrame(benchmark::State& state) {
  dd::LogCapture quiet;
  auto app = MakeApp();
  app->Start();
  const int index = FirstRivalLevel(*app);
  if (index < 0) {
    state.SkipWithError("no level with a rival");
    return;
  }
  constexpr int kWarmFrames = 30, kRunFrames = 300;
  Finger finger(*app);
  int inRun = kRunFrames;
  std::uint64_t allocs = 0, frames = 0, framesAllocating = 0;
  // The thread's CPU over the timed runs: unlike the wall clock, it leaves out the time the
  // thread waited for a core on a busy machine.
  double cpu = 0, cpuRunStart = 0;
  std::vector<double> frameNs;
  frameNs.reserve(static_cast<std::size_t>(state.max_iterations));
  const bool record = state.range(0) != 0;
  dd::bench::ClearRecordedAllocations();
  for (auto _ : state) {
    if (inRun >= kRunFrames) {
      if (frames > 0) cpu += ThreadCpuSeconds() - cpuRunStart;
      if (record) dd::bench::StopRecordingAllocations();
      if (!StartRun(*app, index, finger)) {
        state.SkipWithError("the run did not start");
        return;
      }
      for (int i = 0; i < kWarmFrames; ++i) {
        finger.Move();
        app->Frame(kDt);
      }
      inRun = 0;
      if (record) dd::bench::StartRecordingAllocations();
      cpuRunStart = ThreadCpuSeconds();
    }
    finger.Move();
    dd::bench::SetAllocTag(frames);
    const std::uint64_t a0 = dd::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    app->Frame(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    const std::uint64_t a = dd::bench::ThreadAllocationCount() - a0;
    state.SetIterationTime(Seconds(t1 - t0));
    frameNs.push_back(Seconds(t1 - t0) * 1e9);
    allocs += a;
    framesAllocating += a > 0;
    ++frames;
    ++inRun;
  }
  cpu += ThreadCpuSeconds() - cpuRunStart;
  if (record) dd::bench::StopRecordingAllocations();
  std::sort(frameNs.begin(), frameNs.end());
  state.counters["cpu_ns"] = cpu * 1e9 / static_cast<double>(frames);
  state.counters["median_ns"] = frameNs[frameNs.size() / 2];
  state.counters["p99_ns"] = frameNs[std::min(frameNs.size() - 1, frameNs.size() * 99 / 100)];
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["level"] = index + 1;
  if (record) {
    const dd::bench::AllocSiteReport r = dd::bench::ClassifyRecordedAllocations();
    state.counters["allocs_tween_start"] = static_cast<double>(r.tweenStart);
    state.counters["allocs_sequence_start"] = static_cast<double>(r.sequenceStart);
    state.counters["allocs_pickup_apply"] = static_cast<double>(r.pickupApply);
    state.counters["allocs_service_calls"] = static_cast<double>(r.serviceCalls);
    state.counters["allocs_unexplained"] = static_cast<double>(r.unexplained);
    state.counters["allocs_not_recorded"] = static_cast<double>(r.dropped);
    std::string sites;
    for (std::size_t i = 0; i < r.unexplainedSites.size() && i < 8; ++i)
      sites += "  " + std::to_string(r.unexplainedSites[i].second) + "x " + r.unexplainedSites[i].first + "\n";
    if (!sites.empty()) std::fprintf(stderr, "allocations outside the named moments:\n%s", sites.c_str());
    std::string services;
    for (std::size_t i = 0; i < r.serviceSites.size() && i < 8; ++i)
      services += "  " + std::to_string(r.serviceSites[i].second) + "x " + r.serviceSites[i].first + "\n";
    if (!services.empty()) std::fprintf(stderr, "allocations in the simulated services:\n%s", services.c_str());
  }
}
// 0: timing only; 1: every allocation's call stack kept and sorted (slower frames).
BENCHMARK(BM_LevelInPlayFrame)->Arg(0)->Arg(1)->ArgName("sites")->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- a whole level ------------------------------------------------------------------------------

// What a level cost from its scene load to the moment it was judged (the level-complete or the
// level-fail panel showing).
struct LevelRun {
  bool completed = false;
  bool won = false;
  double gameSeconds = 0, cpuSeconds = 0, processCpuSeconds = 0, wallSeconds = 0;
};

class LevelClock {
 public:
  explicit LevelClock(GameApp& app)
      : app_(app), game0_(app.world().time().time), cpu0_(ThreadCpuSeconds()), process0_(ProcessCpuSeconds()),
        wall0_(std::chrono::steady_clock::now()) {}
  // Stops the clock the first time the level has been judged; true from then on.
  bool Judged(LevelRun& run) {
    if (run.completed) return true;
    if (!PanelIs(Panel::LevelComplete) && !PanelIs(Panel::LevelFail)) return false;
    run.completed = true;
    run.won = PanelIs(Panel::LevelComplete);
    run.gameSeconds = app_.world().time().time - game0_;
    run.cpuSeconds = ThreadCpuSeconds() - cpu0_;
    run.processCpuSeconds = ProcessCpuSeconds() - process0_;
    run.wallSeconds = Seconds(std::chrono::steady_clock::now() - wall0_);
    return true;
  }

 private:
  GameApp& app_;
  double game0_, cpu0_, process0_;
  std::chrono::steady_clock::time_point wall0_;
};

#if DD_BENCH_HAVE_BOT
// The autoplay bot plays from the main menu; it goes on to the next level's main menu, which
// the clock leaves out.
LevelRun PlayLevel(GameApp& app, int index) {
  LevelRun run;
  LevelClock clock(app);
  if (!LoadLevel(app, index)) return run;
  dd::game::BotOptions options;
  options.onFrame = [&](GameApp&) { clock.Judged(run); };
  dd::game::BotRunner bot(app, options);
  dd::game::LevelOutcome out{};
  const bool played = bot.PlayLevel(out) && !out.hung;
  clock.Judged(run);
  run.completed = run.completed && played;
  return run;
}
#else
// Without the autoplay bot: the finger sweeps from side to side until the level is judged.
LevelRun PlayLevel(GameApp& app, int index) {
  LevelRun run;
  LevelClock clock(app);
  Finger finger(app);
  if (!StartRun(app, index, finger)) return run;
  RunUntil(
      app,
      [&] {
        finger.Move();
        return clock.Judged(run);
      },
      240.0);
  return run;
}
#endif

// One level from its scene load to its judging (the level-complete panel, or the fail panel when
// the judging went against the player); arg: the level index. Each run is a new app, but the
// content's files are parsed once a process: the first run also parses the level's own files
// (and the bot's walk on to the next level's). The figure is the median run, a level played
// with its content read, as a player's every later play of it; the first run is reported
// beside it.
void BM_WholeLevel(benchmark::State& state) {
  dd::LogCapture quiet;
  const int index = static_cast<int>(state.range(0));
  std::vector<double> cpus, walls;
  double processCpu = 0, game = 0, first = 0;
  int won = 0, runs = 0;
  for (auto _ : state) {
    auto app = MakeApp(static_cast<std::uint64_t>(7 + runs));
    app->Start();
    app->RunFrames(2, kDt);
    const LevelRun run = PlayLevel(*app, index);
    if (!run.completed) {
      state.SkipWithError("the level did not end within its time");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    if (runs == 0) first = run.cpuSeconds;
    cpus.push_back(run.cpuSeconds);
    walls.push_back(run.wallSeconds);
    processCpu += run.processCpuSeconds;
    game += run.gameSeconds;
    won += run.won;
    ++runs;
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
  };
  double wall = 0;
  for (double w : walls) wall += w;
  state.counters["cpu_ms"] = median(cpus) * 1e3;
  state.counters["first_cpu_ms"] = first * 1e3;
  state.counters["wall_median_ms"] = median(walls) * 1e3;
  state.counters["process_cpu_ms"] = processCpu * 1e3 / runs;
  state.counters["game_s"] = game / runs;
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["won"] = static_cast<double>(won) / runs;
#if DD_BENCH_HAVE_BOT
  state.SetLabel("autoplay bot");
#else
  state.SetLabel("swept finger");
#endif
}
// Levels of each kind: single, rival, item cart; the first ones and the last.
BENCHMARK(BM_WholeLevel)->Arg(0)->Arg(1)->Arg(2)->Arg(7)->Arg(11)->Arg(19)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- reloading the main scene -------------------------------------------------------------------

// The main scene destroyed and built again for the same level, through its first frame (the
// level spawned, the runners and the interface set up): what a retry costs.
void BM_SceneReload(benchmark::State& state) {
  dd::LogCapture quiet;
  auto app = MakeApp();
  app->Start();
  if (!LoadLevel(*app, 0)) {
    state.SkipWithError("the main menu did not show");
    return;
  }
  std::uint64_t allocs = 0, n = 0;
  double cpu = 0;
  for (auto _ : state) {
    const std::uint64_t a0 = dd::bench::ThreadAllocationCount();
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    app->world().scenes().LoadScene(1);
    app->Frame(kDt);  // the load, at the end of the frame
    app->Frame(kDt);  // the scene's first frame
    const auto t1 = std::chrono::steady_clock::now();
    cpu += ThreadCpuSeconds() - c0;
    allocs += dd::bench::ThreadAllocationCount() - a0;
    ++n;
    state.SetIterationTime(Seconds(t1 - t0));
    if (!MainMenuShown()) {
      state.SkipWithError("the reloaded scene shows no main menu");
      return;
    }
    app->RunFrames(10, kDt);
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(n);
  state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(n);
}
BENCHMARK(BM_SceneReload)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- start-up in this process ---------------------------------------------------------------------

// The game made, scene 0 built, and the main scene loaded at once (the loading bar's wait skipped)
// up to its main menu. The process start itself is measured on the real binary (process_bench).
void BM_StartupToMainMenu(benchmark::State& state) {
  dd::LogCapture quiet;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto app = MakeApp();
    app->Start();
    app->world().scenes().LoadScene(1);
    app->Frame(kDt);
    const bool shown = RunUntil(*app, MainMenuShown, 5.0);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(Seconds(t1 - t0));
    if (!shown) {
      state.SkipWithError("the main menu did not show");
      return;
    }
  }
}
BENCHMARK(BM_StartupToMainMenu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
