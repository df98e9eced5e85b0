#pragma once
// The desktop front end's whole surface for the application: open a window on a world, or draw
// one picture of a world off-screen. The world comes from a Host, so the front end never knows
// which game (or test) built it.
#include <functional>
#include <string>

#include <vector>

#include "engine/core/Color.h"
#include "engine/services/AdTypes.h"

namespace dd {
class World;
class AdPresenter;
class ToastSim;
class VibratorSim;
class SimClock;
}  // namespace dd

namespace dd::frontend {

// A banner or medium rectangle on screen, drawn as a placeholder strip at its position.
struct AdViewOnScreen {
  AdKind kind = AdKind::Banner;
  AdPosition position = AdPosition::BottomCenter;
  Color background{0.1f, 0.1f, 0.1f, 1.0f};
  const char* network = "primary";
  // Size in density-independent pixels; 0: the format's own (320 x 50, 300 x 250).
  int widthDp = 0;
  int heightDp = 0;
  // A collapsible banner that opened expanded: drawn larger, with a tab that collapses it.
  bool expanded = false;
};

// What the window plays. The host owns the world and the simulated services; every method is
// called on the main thread.
class Host {
 public:
  virtual ~Host() = default;
  virtual World& world() = 0;
  // One frame of the game (the host may pump its services around World::Frame).
  virtual void Frame(float dt);
  // The screen the simulated adverts take over; null when the host runs without adverts.
  virtual AdPresenter* adPresenter() { return nullptr; }
  // The clock the simulated services live in (advert countdowns, toast times); null: game time.
  virtual const SimClock* serviceClock() { return nullptr; }
  virtual const ToastSim* toasts() { return nullptr; }
  virtual const VibratorSim* vibrator() { return nullptr; }
  // The advert views now visible; polled a few times a second, not every frame.
  virtual void AdViews(std::vector<AdViewOnScreen>& out) { out.clear(); }
  // F3 and F4: the simulated connection and advert fill. Answer the new state.
  virtual bool ToggleConnectivity() { return true; }
  virtual bool ToggleAdFill() { return true; }
  // The player collapsed an expanded banner; false when none was expanded.
  virtual bool CollapseBanner() { return false; }
};

// A host around a world someone else keeps (tests, RenderOffscreen).
class WorldHost final : public Host {
 public:
  explicit WorldHost(World& w) : world_(w) {}
  World& world() override { return world_; }

 private:
  World& world_;
};

struct WindowOptions {
  std::string title = "DollDash";
  int width = 540;  // portrait, as on a phone
  int height = 960;
  bool hidden = false;
  bool vsync = true;
  // Game time advances by exactly 1/60 s a frame (screenshots and benchmarks repeat exactly).
  bool fixedStep = false;
  // Quality level 0..2 to draw at; below 0, the engine's device setting decides.
  int quality = -1;
  // A picture: after `screenshotAt` seconds of game time write `screenshotPath` and close.
  // Frames before it are simulated without being drawn.
  std::string screenshotPath;
  double screenshotAt = 0.0;
  // A benchmark: draw this many frames, then the same number of clear-only frames in the same
  // window, print median and 99th percentile of both and their ratio, and close. The measured
  // frames start after `benchFrom` seconds of game time; the frames before are simulated only.
  int benchFrames = 0;
  double benchFrom = 0.0;
  // Called after every frame with the game time (the app's scripted input hooks in here).
  std::function<void(double gameSeconds)> afterFrame;
};

// Runs until the window is closed, the game quits, or the picture/benchmark is done. Answers
// the process exit code: 0 on success, 1 when no window or GL context could be had, 2 when the
// picture could not be written.
int RunWindow(Host& host, const WindowOptions& options);

// Draws the world as it is now into a width x height picture and writes it as PNG, using a
// hidden window for the GL context. False (logged) on failure.
bool RenderOffscreen(World& world, int width, int height, const std::string& path, int quality = -1);

}  // namespace dd::frontend
