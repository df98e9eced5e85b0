/*
 * Turns the front end's command-line flags into window options and runs the window, either around
 * a world or host the caller already has, or around a game that a scenario script builds. AddTo
 * binds the flags to the struct's fields, and both kinds of run copy those fields into the options
 * through one helper. A scripted run starts from the parser's final callback, so it takes place
 * inside the parse and its exit code leaves as an exception. Builds that lack the front end or the
 * game get bodies that print a message and return 1.
 */
#include "FrontendFlags.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#ifdef DD_HAVE_FRONTEND
#include "GameHost.h"
#include "frontend/Frontend.h"
#include "frontend/SteppedWindow.h"
#endif
#ifdef DD_HAVE_GAME
#include "game/GameApp.h"
#include "game/sim/ScenarioRunner.h"
#endif

void FrontendFlags::AddTo(CLI::App& app) {
  app.add_flag("--window", window, "Play in a desktop window (540x960 unless --size)");
  app.add_option("--screenshot", screenshot, "Write a PNG picture of the game at --at seconds, then quit");
  app.add_option("--at", at,
                 "Game seconds at which --screenshot is taken (with --bench-frames: at which the measured "
                 "frames start)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--script", script,
                 "With --screenshot or --bench-frames: play this scenario script (docs/scenario.md), "
                 "taking the picture or starting the measured frames at --at seconds");
  app.add_option("--bench-frames", benchFrames,
                 "Draw N frames, then N clear-only frames, and print median and 99th percentile")
      ->check(CLI::PositiveNumber);
  app.add_option("--quality", quality, "Quality level 0..2 to draw at (default: the device's)")
      ->check(CLI::Range(0, 2));
  // Both numbers must convert and be positive, or the parse fails: "720x1280" sets 720 and 1280,
  // while "720" converts only one and is refused.
  app.add_option("--size", [this](const CLI::results_t& r) {
       return std::sscanf(r[0].c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
     }, "Window or picture size, WIDTHxHEIGHT");
  app.final_callback([this, &app] {
    // A subcommand (sim, logs) has its own --script and its own run.
    if (script.empty() || !app.get_subcommands().empty()) return;
    // Thrown even for code 0, so that the caller's parse ends here and it does not go on to make a
    // game of its own.
    throw CLI::RuntimeError(RunScript(app));
  });
}

#ifdef DD_HAVE_FRONTEND
namespace {
// One --at value fills both the picture time and the start of the measured frames, since the flag
// serves either use.
dd::frontend::WindowOptions WindowOptionsOf(const FrontendFlags& f) {
  dd::frontend::WindowOptions o;
  o.width = f.width;
  o.height = f.height;
  o.quality = f.quality;
  o.screenshotPath = f.screenshot;
  o.screenshotAt = f.at;
  o.benchFrames = f.benchFrames;
  o.benchFrom = f.at;
  o.afterFrame = f.afterFrame;
  return o;
}
}  // namespace

int FrontendFlags::Run(dd::frontend::Host& host) const { return dd::frontend::RunWindow(host, WindowOptionsOf(*this)); }

int FrontendFlags::Run(dd::World& world) const {
  // Wraps a bare world so that both overloads share one path; being a local, it lives until the
  // window has closed.
  dd::frontend::WorldHost host(world);
  return Run(host);
}
#else
int FrontendFlags::Run(dd::frontend::Host&) const {
  std::fprintf(stderr, "dolldash: this build has no desktop front end (DD_BUILD_FRONTEND=OFF)\n");
  return 1;
}

int FrontendFlags::Run(dd::World&) const {
  std::fprintf(stderr, "dolldash: this build has no desktop front end (DD_BUILD_FRONTEND=OFF)\n");
  return 1;
}
#endif

#if defined(DD_HAVE_FRONTEND) && defined(DD_HAVE_GAME)
// The runner owns the loop and calls so.frame for each frame; that callback steps the window and
// leaves the window's exit code in `code`, where -1 means not finished.
int FrontendFlags::RunScript(const CLI::App& app) const {
  if (screenshot.empty() && benchFrames <= 0) {
    std::fprintf(stderr,
                 "dolldash: --script plays for a picture (--screenshot FILE.png --at SECONDS) or a benchmark "
                 "(--bench-frames N --at SECONDS)\n");
    return 2;
  }
  // Answers null both for an option the app does not have and for one not typed, so defaults never
  // count as given.
  const auto given = [&app](const char* name) -> const CLI::Option* {
    const CLI::Option* o = app.get_option_no_throw(name);
    return o && o->count() > 0 ? o : nullptr;
  };
  // Set here because this runs during the parse, before main applies the level.
  if (const CLI::Option* o = given("--log-level")) dd::SetLogLevel(dd::ParseLogLevel(o->as<std::string>()));
  dd::game::ScenarioScript s;
  try {
    s = dd::game::LoadScenarioFile(script);
  } catch (const dd::game::ScenarioError& e) {
    std::fprintf(stderr, "dolldash: %s\n", e.what());
    return 2;
  }
  // The picture (or the measured frames) may come after the script's last step: the game then
  // plays on until it is done.
  dd::game::ScenarioStep rest;
  rest.kind = dd::game::StepKind::Wait;
  rest.index = static_cast<int>(s.steps.size());
  // Ends one second past the work: --at 5 with 120 measured frames waits 5 + 2 + 1 = 8 s, a
  // picture at 5 s waits 6 s.
  rest.seconds = at + (screenshot.empty() ? benchFrames / 60.0 : 0.0) + 1.0;
  s.steps.push_back(rest);

  dd::game::ScenarioOptions so;
  so.fresh = given("--fresh") != nullptr;
  if (const CLI::Option* o = given("--data-dir")) so.dataDir = o->as<std::string>();
  if (const CLI::Option* o = given("--seed")) so.seed = o->as<std::uint64_t>();
  if (const CLI::Option* o = given("--device")) so.device = o->as<std::string>();
  if (const CLI::Option* o = given("--services")) so.servicesFile = o->as<std::string>();

  // The window is made on the scenario's first frame, around the game the scenario built, and
  // let go as soon as it is done. Should the run end first (a failed step), the window outlives
  // that game: without sound (pictures and benchmarks play none) nothing of it reads the world
  // when it closes.
  std::unique_ptr<GameHost> host;
  // Declared after the host it refers to, so that it is destroyed first.
  std::unique_ptr<dd::frontend::SteppedWindow> win;
  int code = -1;
  const dd::frontend::WindowOptions wo = WindowOptionsOf(*this);
  so.frame = [&](dd::game::GameApp& game, float dt) {
    // Once the code is known, a further call must not open a second window.
    if (code >= 0) return false;
    if (!win) {
      host = std::make_unique<GameHost>(game);
      win = std::make_unique<dd::frontend::SteppedWindow>(*host, wo);
    }
    if (win->Frame(dt)) return true;
    // Read before the reset below destroys the window that holds it.
    code = win->exitCode();
    win.reset();
    host.reset();
    return false;
  };
  dd::game::ScenarioRunner runner;
  const dd::game::ScenarioResult result = runner.Run(s, so);
  win.reset();
  host.reset();
  result.PrintSummary(std::cout);
  if (code < 0) {
    std::fprintf(stderr, "dolldash: the script ended at %.2f s, before the %s at %.2f s was done\n",
                 result.gameSeconds, screenshot.empty() ? "benchmark" : "picture", at);
    return 3;
  }
  // A window failure outranks the script's own result.
  if (code != 0) return code;
  return result.passed ? 0 : 1;
}
#else
int FrontendFlags::RunScript(const CLI::App&) const {
  std::fprintf(stderr, "dolldash: --script needs the desktop front end and the game in this build\n");
  return 1;
}
#endif
