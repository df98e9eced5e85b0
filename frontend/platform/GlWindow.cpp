#include "frontend/platform/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace dd::frontend {
namespace {

// A software rasteriser starts a filling thread for every core, and the thread that issues its
// work then waits for a core while they fill (measured: a frame of a level in play 5-10 %
// longer on 15 cores). Where there are more than two cores and the player set no count, it is
// given one fewer. Hardware drivers do not read the setting.
void LeaveACoreForTheIssuer() {
  if (std::getenv("LP_NUM_THREADS")) return;
  int cores = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores > 2) setenv("LP_NUM_THREADS", std::to_string(cores - 1).c_str(), 0);
}

}  // namespace

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::Open(const WindowSpec& spec) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError("front end: no video device: {}", SDL_GetError());
    return false;
  }
  ownsVideo_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= spec.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             spec.width, spec.height, flags);
  if (!window_) {
    LogError("front end: cannot open a {}x{} window: {}", spec.width, spec.height, SDL_GetError());
    return false;
  }
  LeaveACoreForTheIssuer();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    LogError("front end: no OpenGL 3.3 core context: {}", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // A benchmark measures drawing, not the display's refresh.
  vsync_ = spec.vsync && !spec.hidden && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  if (epoxy_gl_version() < 33) {
    LogError("front end: OpenGL {}.{} is too old, 3.3 is needed", epoxy_gl_version() / 10,
             epoxy_gl_version() % 10);
    return false;
  }
  renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  LogInfo("front end: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          renderer_);
  return true;
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

int GlWindow::refreshRate() const {
  SDL_DisplayMode mode;
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GlWindow::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

}  // namespace dd::frontend
