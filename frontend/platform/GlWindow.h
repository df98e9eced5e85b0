#pragma once
// The SDL window with its OpenGL 3.3 core context. A hidden window serves off-screen pictures:
// everything is drawn into framebuffers, so the window's own size does not matter then.
#include <string>

struct SDL_Window;

namespace dd::frontend {

struct WindowSpec {
  std::string title = "DollDash";
  int width = 540;  // portrait by default, as on a phone
  int height = 960;
  bool hidden = false;
  bool vsync = true;
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Opens the window and makes its context current; false (logged) when SDL or GL refuse.
  bool Open(const WindowSpec& spec);
  void Swap();
  // Drawable size in pixels (differs from the window size on high-density screens).
  void DrawableSize(int& w, int& h) const;
  [[nodiscard]] SDL_Window* sdl() const { return window_; }
  [[nodiscard]] const std::string& renderer() const { return renderer_; }
  // Whether swaps wait for the display's refresh (the driver may refuse it).
  [[nodiscard]] bool vsync() const { return vsync_; }
  // The refresh rate of the window's display in Hz; 0 when unknown.
  [[nodiscard]] int refreshRate() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool vsync_ = false;
  std::string renderer_;
};

}  // namespace dd::frontend
