#pragma once
// The command-line flags of the desktop front end (--window, --screenshot, --at, --bench-frames,
// --quality, --size) and the call into it. Without the front end built the flags still parse and
// say that no window is available, so scripts fail clearly instead of running headless.
#include <functional>
#include <string>

namespace CLI {
class App;
}
namespace dd {
class World;
namespace frontend {
class Host;
}
}  // namespace dd

struct FrontendFlags {
  bool window = false;
  std::string screenshot;
  double at = 0.0;
  int benchFrames = 0;
  int quality = -1;
  int width = 540;
  int height = 960;
  // Runs after every windowed frame with the game time (scripted input hooks in here).
  std::function<void(double)> afterFrame;

  void AddTo(CLI::App& app);
  // True when a window or an off-screen picture was asked for.
  [[nodiscard]] bool wanted() const { return window || !screenshot.empty() || benchFrames > 0; }
  // Runs the front end on the world (or the host, which adds the simulated services); answers
  // the process exit code.
  int Run(dd::World& world) const;
  int Run(dd::frontend::Host& host) const;
};
