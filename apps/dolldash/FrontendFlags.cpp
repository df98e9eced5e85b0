#include "FrontendFlags.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/scene/World.h"
#ifdef DD_HAVE_FRONTEND
#include "frontend/Frontend.h"
#endif

void FrontendFlags::AddTo(CLI::App& app) {
  app.add_flag("--window", window, "Play in a desktop window (540x960 unless --size)");
  app.add_option("--screenshot", screenshot, "Write a PNG picture of the game at --at seconds, then quit");
  app.add_option("--at", at, "Game seconds at which --screenshot is taken")->check(CLI::NonNegativeNumber);
  app.add_option("--bench-frames", benchFrames,
                 "Draw N frames, then N clear-only frames, and print median and 99th percentile")
      ->check(CLI::PositiveNumber);
  app.add_option("--quality", quality, "Quality level 0..2 to draw at (default: the device's)")
      ->check(CLI::Range(0, 2));
  app.add_option("--size", [this](const CLI::results_t& r) {
       return std::sscanf(r[0].c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
     }, "Window or picture size, WIDTHxHEIGHT");
}

#ifdef DD_HAVE_FRONTEND
int FrontendFlags::Run(dd::frontend::Host& host) const {
  dd::frontend::WindowOptions o;
  o.width = width;
  o.height = height;
  o.quality = quality;
  o.screenshotPath = screenshot;
  o.screenshotAt = at;
  o.benchFrames = benchFrames;
  o.afterFrame = afterFrame;
  return dd::frontend::RunWindow(host, o);
}

int FrontendFlags::Run(dd::World& world) const {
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
