#pragma once
// The window's main loop: events to the engine's input, one game frame, the picture, the
// overlays; plus the picture-taking and benchmark runs that end the loop by themselves.
#include <vector>

#include "frontend/FrameRenderer.h"
#include "frontend/FrameStats.h"
#include "frontend/Frontend.h"
#include "frontend/draw/Inspector.h"
#include "frontend/draw/ServiceOverlay.h"
#include "frontend/platform/GlWindow.h"

union SDL_Event;

namespace dd::frontend {

class AudioDevice;
class InputMapper;

class WindowLoop {
 public:
  WindowLoop(Host& host, const WindowOptions& options, GlWindow& window, FrameRenderer& renderer);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Answers the exit code of RunWindow.
  int Run();

 private:
  void HandleEvent(const SDL_Event& e);
  void HandleKey(int sdlKey, bool down, bool repeat);
  void DrawFrame(unsigned framebuffer, int w, int h, float dt);
  void DrawOverlays(int w, int h);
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
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<AudioDevice> audio_;
  bool running_ = true;
  bool paused_ = false;
  bool showFrameTime_ = false;
  bool showInspector_ = false;
  double elapsed_ = 0.0;
  double lastFrameMs_ = 0.0;
  double noticeUntil_ = 0.0;
  const char* notice_ = nullptr;
  int frame_ = 0;
};

}  // namespace dd::frontend
