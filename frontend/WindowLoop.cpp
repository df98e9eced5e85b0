#include "frontend/WindowLoop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "frontend/draw/WorldDrawer.h"
#include "frontend/platform/AudioDevice.h"
#include "frontend/platform/InputMapper.h"

namespace dd::frontend {

namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
}  // namespace

WindowLoop::WindowLoop(Host& host, const WindowOptions& options, GlWindow& window,
                       FrameRenderer& renderer)
    : host_(host),
      options_(options),
      window_(window),
      renderer_(renderer),
      frameTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 4096))),
      clearTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 16))),
      input_(std::make_unique<InputMapper>(host.world())),
      audio_(std::make_unique<AudioDevice>()) {
  const bool interactive = options_.screenshotPath.empty() && options_.benchFrames <= 0;
  services_.SetAutoClose(!interactive);
  if (interactive) {
    if (AdPresenter* p = host_.adPresenter()) p->SetMode(AdPresenter::Mode::External);
  }
  if (interactive) audio_->Open(host_.world());
}

WindowLoop::~WindowLoop() = default;

int WindowLoop::QualityLevel() const {
  if (options_.quality >= 0) return options_.quality;
  if (const Device* d = host_.world().GetSystem<Device>()) return d->qualityLevel();
  return 2;
}

void WindowLoop::HandleKey(int key, bool down, bool repeat) {
  input_->Key(key, down);
  if (!down || repeat) return;
  switch (key) {
    case SDLK_ESCAPE:
      paused_ = !paused_;
      host_.world().SendFocus(!paused_);
      audio_->SetPaused(paused_);
      break;
    case SDLK_F1: showFrameTime_ = !showFrameTime_; break;
    case SDLK_F2: showInspector_ = !showInspector_; break;
    case SDLK_F3:
      notice_ = host_.ToggleConnectivity() ? "Connection: online" : "Connection: offline";
      noticeUntil_ = elapsed_ + 2.0;
      break;
    case SDLK_F4:
      notice_ = host_.ToggleAdFill() ? "Advert fill: on" : "Advert fill: off (no fill)";
      noticeUntil_ = elapsed_ + 2.0;
      break;
    default: break;
  }
}

void WindowLoop::HandleEvent(const SDL_Event& e) {
  int w = 0, h = 0, ww = 0, wh = 0;
  window_.DrawableSize(w, h);
  SDL_GetWindowSize(window_.sdl(), &ww, &wh);
  // Mouse positions come in window points; drawing is in drawable pixels.
  const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !paused_) host_.world().SendFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) host_.world().SendFocus(false);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const float x = static_cast<float>(e.button.x) * sx, y = static_cast<float>(e.button.y) * sy;
      if (services_.PointerDown(x, y)) break;
      if (showInspector_ && inspector_.Click(x, y)) break;
      input_->PointerDown(x, y);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.state & SDL_BUTTON_LMASK)
        input_->PointerMove(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy);
      break;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const float x = static_cast<float>(e.button.x) * sx, y = static_cast<float>(e.button.y) * sy;
      if (services_.PointerUp(host_, x, y)) break;
      input_->PointerUp(x, y);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (showInspector_) inspector_.Scroll(static_cast<float>(e.wheel.y));
      break;
    default: break;
  }
}

void WindowLoop::DrawOverlays(int w, int h) {
  UiBatch& ui = renderer_.ui();
  services_.Draw(ui, w, h);
  const float s = static_cast<float>(h) / 960.0f;
  TextStyle st;
  st.wrap = false;
  if (showInspector_) inspector_.Draw(host_.world(), ui, w, h);
  if (showFrameTime_) {
    const double ms = frameTimes_.smoothed();
    const WorldDrawStats& ws = renderer_.worldDrawer().stats();
    const std::string text = fmt::format("{:.1f} ms ({:.0f} fps)  q{}  {} inst / {} draws", ms,
                                         ms > 0 ? 1000.0 / ms : 0.0, QualityLevel(), ws.instances,
                                         ws.drawCalls + 1);
    ui.Box({0, 0, static_cast<float>(w), 26 * s}, Color{0, 0, 0, 0.55f});
    st.pixels = 17 * s;
    st.color = Color{1.0f, 0.95f, 0.3f, 1};
    st.alignV = TextAlignV::Middle;
    ui.Text(text, {8 * s, 0, static_cast<float>(w), 26 * s}, st);
  }
  if (notice_ && elapsed_ < noticeUntil_) {
    st.pixels = 18 * s;
    st.color = Color{1, 1, 1, 1};
    st.alignH = TextAlignH::Center;
    st.alignV = TextAlignV::Middle;
    const UiRect r{static_cast<float>(w) * 0.15f, 40 * s, static_cast<float>(w) * 0.7f, 36 * s};
    ui.Box(r, Color{0.15f, 0.2f, 0.45f, 0.9f}, 18 * s);
    ui.Text(notice_, r, st);
  }
  if (paused_) {
    ui.Box({0, 0, static_cast<float>(w), static_cast<float>(h)}, Color{0, 0, 0, 0.45f});
    st.pixels = 40 * s;
    st.color = Color{1, 1, 1, 1};
    st.alignH = TextAlignH::Center;
    st.alignV = TextAlignV::Middle;
    ui.Text("Paused\n(Esc to go on)", {0, 0, static_cast<float>(w), static_cast<float>(h)}, st);
  }
}

void WindowLoop::DrawFrame(unsigned framebuffer, int w, int h, float dt) {
  FrameSettings fs;
  fs.width = w;
  fs.height = h;
  fs.quality = QualityFor(QualityLevel());
  // A lowered rendering resolution (the game's screen optimisation) draws the world smaller still.
  if (const Device* d = host_.world().GetSystem<Device>(); d && d->screenWidth() > 0 && d->renderingWidth() > 0)
    fs.quality.internalScale = std::min(fs.quality.internalScale,
                                        static_cast<float>(d->renderingWidth()) / static_cast<float>(d->screenWidth()));
  fs.shake = services_.shake();
  fs.dt = dt;
  renderer_.BeginFrame(host_.world(), fs, framebuffer);
  DrawOverlays(w, h);
  renderer_.EndFrame();
}

int WindowLoop::TakePicture() {
  const int w = options_.width, h = options_.height;
  RenderTarget target;
  if (!target.Ensure(RenderTarget::Kind::ColorDepth, w, h)) return 2;
  DrawFrame(target.fbo(), w, h, 1.0f / 60.0f);
  glFinish();
  std::vector<unsigned char> rgba;
  target.ReadPixels(rgba);
  if (!WritePng(options_.screenshotPath, w, h, rgba)) return 2;
  LogInfo("front end: wrote {} ({}x{}) at {:.2f} s", options_.screenshotPath, w, h, elapsed_);
  return 0;
}

int WindowLoop::FinishBenchmark() {
  // The baseline: the same window, only cleared and swapped, as many times.
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  FrameSettings fs;
  fs.width = w;
  fs.height = h;
  for (int i = 0; i < options_.benchFrames; ++i) {
    const auto t0 = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    RenderTarget::BindWindow(w, h);
    renderer_.ClearOnly(fs);
    window_.Swap();
    glFinish();
    clearTimes_.Add(MsSince(t0));
  }
  const double m = frameTimes_.Percentile(50), p = frameTimes_.Percentile(99);
  const double cm = clearTimes_.Percentile(50), cp = clearTimes_.Percentile(99);
  const WorldDrawStats& ws = renderer_.worldDrawer().stats();
  std::printf(
      "bench: %d frames at %dx%d, quality %d, renderer %s\n"
      "bench: game frame  median %.3f ms (%.0f fps)  p99 %.3f ms\n"
      "bench: clear only  median %.3f ms (%.0f fps)  p99 %.3f ms\n"
      "bench: ratio game/clear  median %.2f  p99 %.2f\n"
      "bench: last frame %zu instances in %zu mesh groups, %zu batch vertices, %d world draws\n"
      "bench: uploads: %zu meshes, %zu font atlas\n",
      options_.benchFrames, w, h, QualityLevel(), window_.renderer().c_str(), m, m > 0 ? 1000 / m : 0, p, cm,
      cm > 0 ? 1000 / cm : 0, cp, cm > 0 ? m / cm : 0, cp > 0 ? p / cp : 0, ws.instances, ws.meshGroups,
      ws.batchVertices, ws.drawCalls, renderer_.meshes().uploads(), renderer_.font().uploads());
  std::fflush(stdout);
  return 0;
}

int WindowLoop::Run() {
  RealClock realClock;
  World& world = host_.world();
  const bool picture = !options_.screenshotPath.empty();
  const bool bench = options_.benchFrames > 0;
  const bool fixed = options_.fixedStep || picture || bench;
  while (running_ && !world.quitRequested()) {
    const auto t0 = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (!running_) break;
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    const float dt = fixed ? 1.0f / 60.0f : realClock.NextFrameTime();
    if (!paused_) {
      input_->BeginFrame(picture ? options_.width : w, picture ? options_.height : h);
      host_.Frame(dt);
      renderer_.Simulate(world, dt);
      elapsed_ += dt;
    }
    services_.Update(host_, elapsed_, dt, picture ? options_.width : w, picture ? options_.height : h);
    if (options_.afterFrame) options_.afterFrame(elapsed_);
    ++frame_;
    if (picture) {
      // Frames before the picture are simulated, not drawn: a picture at 20 s costs little more
      // than a headless run of 20 s.
      if (elapsed_ + 1e-6 >= options_.screenshotAt) return TakePicture();
      continue;
    }
    DrawFrame(0, w, h, dt);
    window_.Swap();
    if (bench) glFinish();
    lastFrameMs_ = MsSince(t0);
    frameTimes_.Add(lastFrameMs_);
    if (bench && frame_ >= options_.benchFrames) return FinishBenchmark();
  }
  return 0;
}

}  // namespace dd::frontend
