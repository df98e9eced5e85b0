#pragma once
// The window's main loop: events to the engine's input, one game frame, the picture, the
// overlays; plus the picture-taking and benchmark runs that end the loop by themselves. The
// loop runs itself (Run) or is stepped a frame at a time by whoever drives the game (Step).
#include <chrono>
#include <memory>
#include <vector>

#include "frontend/FrameRenderer.h"
#include "frontend/FrameStats.h"
#include "frontend/Frontend.h"
#include "frontend/ScreenMapping.h"
#include "frontend/draw/Inspector.h"
#include "frontend/draw/ServiceOverlay.h"
#include "frontend/platform/GlWindow.h"

union SDL_Event;

namespace dd::frontend {

class AudioDevice;
class InputMapper;

// The window a run of these options needs: hidden for pictures, without vsync for benchmarks.
[[nodiscard]] WindowSpec WindowSpecFor(const WindowOptions& options);

class WindowLoop {
 public:
  WindowLoop(Host& host, const WindowOptions& options, GlWindow& window, FrameRenderer& renderer);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Runs to the end; answers the exit code of RunWindow.
  int Run();
  // One frame of `dt` game seconds (events, the host's frame, drawing or the picture); false
  // once the loop is done, exitCode() then says how it ended.
  bool Step(float dt);
  [[nodiscard]] int exitCode() const { return exitCode_; }

 private:
  using Clock = std::chrono::steady_clock;

  void FramebufferSize(int& w, int& h) const;
  void HandleEvent(const SDL_Event& e);
  void HandleKey(int sdlKey, bool down, bool repeat);
  // A window point (SDL's coordinates) in framebuffer pixels.
  [[nodiscard]] Vec2 ToFramebuffer(int x, int y) const;
  void DrawFrame(unsigned framebuffer, float dt);
  void DrawOverlays();
  void Pace();
  int TakePicture();
  int FinishBenchmark();
  [[nodiscard]] int QualityLevel() const;

  Host& host_;
  WindowOptions options_;
  GlWindow& window_;
  FrameRenderer& renderer_;
  ServiceOverlay services_;
  Inspector inspector_;
  FrameStats frameTimes_;
  FrameStats clearTimes_;
  // The benchmark's split of a frame: the game's own frame (with what the front end simulates),
  // the draw calls issued, and the rest (the renderer finishing the picture, the swap).
  FrameStats gameTimes_;
  FrameStats submitTimes_;
  FrameStats finishTimes_;
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<AudioDevice> audio_;
  ScreenMapping mapping_;
  const bool picture_;
  const bool bench_;
  const bool interactive_;
  bool running_ = true;
  bool paused_ = false;
  bool showFrameTime_ = false;
  bool showInspector_ = false;
  bool reportedWindow_ = false;
  bool resized_ = false;
  double elapsed_ = 0.0;
  double lastFrameMs_ = 0.0;
  double benchCpuFrom_ = 0.0;
  double benchCpuMs_ = 0.0;
  double noticeUntil_ = 0.0;
  const char* notice_ = nullptr;
  int frame_ = 0;
  int exitCode_ = 0;
  Clock::time_point nextFrame_{};
};

}  // namespace dd::frontend
