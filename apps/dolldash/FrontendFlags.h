#pragma once
// The command-line flags of the desktop front end (--window, --screenshot, --at, --script,
// --bench-frames, --quality, --size) and the call into it. Without the front end built the flags
// still parse and say that no window is available, so scripts fail clearly instead of running
// headless.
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
  std::string script;
  int benchFrames = 0;
  int quality = -1;
  int width = 540;
  int height = 960;
  // Runs after every windowed frame with the game time (scripted input hooks in here).
  std::function<void(double)> afterFrame;

  // Adds the flags. A scripted picture (--script with --screenshot) is taken as soon as the
  // command line is read: the scenario builds its own game, with the script's stored settings,
  // device and services in place before its loading scene is built, so the game the application
  // would make is not wanted. The parse then ends with the picture's exit code.
  void AddTo(CLI::App& app);
  // True when a window or an off-screen picture was asked for.
  [[nodiscard]] bool wanted() const { return window || !screenshot.empty() || benchFrames > 0; }
  // Runs the front end on the world (or the host, which adds the simulated services); answers
  // the process exit code.
  int Run(dd::World& world) const;
  int Run(dd::frontend::Host& host) const;
  // Plays the --script scenario (docs/scenario.md) and takes the --screenshot picture at --at
  // seconds of it. The game's flags (--fresh, --data-dir, --seed, --device, --services,
  // --log-level) are read from `app` as `dolldash sim` reads them. Answers 0 when the picture was
  // written and the steps run before it held; 1 when a step or expectation failed; 2 for a
  // script that does not parse or a picture that could not be written; 3 when the run ended
  // before the picture's time.
  int RunScript(const CLI::App& app) const;
};
