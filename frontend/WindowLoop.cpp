/*
 * Steps a game through a window: each Step handles SDL events, runs one host frame, updates the
 * services and then draws, takes the picture or skips drawing. The options fix the kind of run at
 * construction: picture, benchmark or interactive, with the picture winning over a benchmark. Step
 * refreshes mapping_ before the events and again after the game's frame, because pointer handling,
 * overlays and drawing all read it. elapsed_ counts game time and stands still in a pause.
 */
#include "frontend/WindowLoop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "frontend/draw/WorldDrawer.h"
#include "frontend/platform/AudioDevice.h"
#include "frontend/platform/InputMapper.h"

namespace dd::frontend {

namespace {
// The processor time of the whole process (every thread, the renderer's too), ms: under a busy
// machine it says what a frame costs more steadily than the wall clock does.
double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(u.ru_utime) + ms(u.ru_stime);
}
double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
// Frames a second when neither the game nor the display's refresh sets the pace.
constexpr int kDefaultFrameRate = 60;
}  // namespace

WindowSpec WindowSpecFor(const WindowOptions& options) {
  WindowSpec spec;
  spec.title = options.title;
  spec.width = options.width;
  spec.height = options.height;
  spec.hidden = options.hidden || !options.screenshotPath.empty();
  // With vsync a swap would wait for the display, and the benchmark would measure that wait.
  spec.vsync = options.vsync && options.benchFrames <= 0;
  return spec;
}

// interactive_ is computed from picture_ and bench_, and members are initialised in the order the
// header declares them, so it has to stay declared after those two.
WindowLoop::WindowLoop(Host& host, const WindowOptions& options, GlWindow& window,
                       FrameRenderer& renderer)
    : host_(host),
      options_(options),
      window_(window),
      renderer_(renderer),
      frameTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 4096))),
      clearTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 16))),
      gameTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 16))),
      submitTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 16))),
      finishTimes_(static_cast<std::size_t>(std::max(options.benchFrames, 16))),
      input_(std::make_unique<InputMapper>(host.world())),
      audio_(std::make_unique<AudioDevice>()),
      picture_(!options.screenshotPath.empty()),
      bench_(options.benchFrames > 0),
      interactive_(!picture_ && !bench_) {
  // Nobody presses buttons in a picture or benchmark run, so auto-close is switched on there; the
  // advert mode and the sound are set up for interactive runs only.
  services_.SetAutoClose(!interactive_);
  if (interactive_) {
    if (AdPresenter* p = host_.adPresenter()) p->SetMode(AdPresenter::Mode::External);
    audio_->Open(host_.world());
  }
}

WindowLoop::~WindowLoop() = default;

// A quality option of zero or more wins, then the Device system's level; 2 is used where the world
// has no Device.
int WindowLoop::QualityLevel() const {
  if (options_.quality >= 0) return options_.quality;
  if (const Device* d = host_.world().GetSystem<Device>()) return d->qualityLevel();
  return 2;
}

void WindowLoop::FramebufferSize(int& w, int& h) const {
  // A picture has the size asked for, whatever the hidden window was granted.
  if (picture_) {
    w = options_.width;
    h = options_.height;
  } else {
    window_.DrawableSize(w, h);
  }
}

// Scales each axis by drawable size over window size: with 1600 pixels over 800 points, x = 100
// becomes 200. A zero window size gives a scale of 1 instead of a division by zero.
Vec2 WindowLoop::ToFramebuffer(int x, int y) const {
  if (picture_) return {static_cast<float>(x), static_cast<float>(y)};
  // Mouse positions come in window points; drawing is in drawable pixels.
  int w = 0, h = 0, ww = 0, wh = 0;
  window_.DrawableSize(w, h);
  SDL_GetWindowSize(window_.sdl(), &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// The game's input gets presses, repeats and releases alike, the tool keys included. The switch
// acts on the first press only, so holding Esc does not flip the pause back and forth.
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
      // elapsed_ stops in a pause, so a notice raised while paused stays up until two game seconds
      // after play goes on.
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
  // The advert card lies over the device's screen, so it is pressed in the screen's rectangle.
  const Vec2 offset(mapping_.x, mapping_.y);
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
      // Regaining the window must not give focus back to a game that Esc has paused; HandleKey
      // sends it when the pause ends.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !paused_) host_.world().SendFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) host_.world().SendFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !picture_) resized_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = ToFramebuffer(e.button.x, e.button.y);
      // The first to take the press keeps it: services, then the inspector if shown, then the
      // game. Services get pixels relative to the screen's rectangle: with mapping_.x at 240, a
      // press at x = 300 reaches them as 60. The inspector gets window pixels.
      if (services_.PointerDown(p.x - offset.x, p.y - offset.y)) break;
      if (showInspector_ && inspector_.Click(p.x, p.y)) break;
      input_->PointerDown(mapping_.ToScreen(p));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.state & SDL_BUTTON_LMASK)
        input_->PointerMove(mapping_.ToScreen(ToFramebuffer(e.motion.x, e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = ToFramebuffer(e.button.x, e.button.y);
      if (services_.PointerUp(host_, p.x - offset.x, p.y - offset.y)) break;
      input_->PointerUp(mapping_.ToScreen(p));
      break;
    }
    case SDL_MOUSEWHEEL:
      if (showInspector_) inspector_.Scroll(static_cast<float>(e.wheel.y));
      break;
    default: break;
  }
}

void WindowLoop::DrawOverlays() {
  UiBatch& ui = renderer_.ui();
  // What the services show belongs to the device's screen; the tools belong to the window.
  ui.SetView(1.0f, Vec2(mapping_.x, mapping_.y));
  services_.Draw(ui, static_cast<int>(mapping_.w), static_cast<int>(mapping_.h));
  ui.SetView(1.0f, Vec2(0.0f));
  const int w = mapping_.windowW, h = mapping_.windowH;
  // Sizes are written for a window 960 pixels high and scale with it: at 1920, s is 2 and the 26
  // pixel bar becomes 52.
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

// Reads mapping_, so the caller must have set it for the target's size. Framebuffer 0 is the
// window's own; TakePicture passes its render target instead. The overlays fill the renderer's
// batch between BeginFrame and EndFrame, in pictures too.
void WindowLoop::DrawFrame(unsigned framebuffer, float dt) {
  FrameSettings fs;
  fs.screen = mapping_;
  fs.quality = QualityFor(QualityLevel());
  fs.shake = services_.shake();
  fs.dt = dt;
  services_.VisibleBand(fs.visibleTop, fs.visibleBottom);
  renderer_.BeginFrame(host_.world(), fs, framebuffer);
  DrawOverlays();
  renderer_.EndFrame();
}

void WindowLoop::Pace() {
  // The game's target frame rate paces the window; without one (-1) the display's refresh does,
  // or a steady 60 where swaps do not wait for it.
  const Device* d = host_.world().GetSystem<Device>();
  int fps = d ? d->targetFrameRate() : -1;
  if (fps <= 0 && window_.vsync()) return;
  if (fps <= 0) fps = kDefaultFrameRate;
  const int refresh = window_.refreshRate() > 0 ? window_.refreshRate() : kDefaultFrameRate;
  // The slack of one lets a target of 59 count as met on a 60 Hz display; a target of 30 there
  // goes on to the sleep.
  if (window_.vsync() && fps >= refresh - 1) return;  // the swap waits long enough
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const Clock::time_point now = Clock::now();
  // Deadlines advance by whole periods, so small oversleeps do not add up. With a 20 ms period and
  // the last deadline at 100 ms, a call at 112 sleeps until 120, one at 130 goes on at once and
  // keeps 120, and one at 145 is past 140 and restarts the pace at 145.
  nextFrame_ += period;
  // After a long frame the pace starts again from now instead of rushing to catch up.
  if (nextFrame_ + period < now || nextFrame_ > now + period) nextFrame_ = now;
  else std::this_thread::sleep_until(nextFrame_);
}

// Draws the current state once into an offscreen target, reads it back and writes the PNG. The
// result becomes the exit code: 2 if the target cannot be made or the file cannot be written,
// otherwise 0.
int WindowLoop::TakePicture() {
  const int w = options_.width, h = options_.height;
  RenderTarget target;
  if (!target.Ensure(RenderTarget::Kind::ColorDepth, w, h)) return 2;
  mapping_ = ScreenMapping::For(host_.world(), w, h);
  DrawFrame(target.fbo(), 1.0f / 60.0f);
  glFinish();
  std::vector<unsigned char> rgba;
  target.ReadPixels(rgba);
  if (!WritePng(options_.screenshotPath, w, h, rgba)) return 2;
  LogInfo("front end: wrote {} ({}x{}, screen {}x{}, world {}x{}) at {:.2f} s", options_.screenshotPath, w, h,
          mapping_.screenW, mapping_.screenH, renderer_.worldWidth(), renderer_.worldHeight(), elapsed_);
  return 0;
}

// Runs once the measured frames are over. It prints the median and 99th percentile of both loops
// and their ratio: 6 ms for a game frame against 2 ms for a clear gives 3.00. A zero time prints 0
// instead of dividing by it.
int WindowLoop::FinishBenchmark() {
  // The baseline: the same window, only cleared and swapped, as many times.
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  FrameSettings fs;
  fs.screen = ScreenMapping::Fit(w, h, w, h, w, h);
  for (int i = 0; i < options_.benchFrames; ++i) {
    const auto t0 = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    RenderTarget::BindWindow(w, h);
    renderer_.ClearOnly(fs);
    window_.Swap();
    // Waits for the renderer just as Step does in a benchmark, or the two times could not be
    // compared.
    glFinish();
    clearTimes_.Add(MsSince(t0));
  }
  const double m = frameTimes_.Percentile(50), p = frameTimes_.Percentile(99);
  const double cm = clearTimes_.Percentile(50), cp = clearTimes_.Percentile(99);
  const WorldDrawStats& ws = renderer_.worldDrawer().stats();
  const char* threads = std::getenv("LP_NUM_THREADS");  // the software rasteriser's, if set
  std::printf(
      "bench: %d frames at %dx%d (screen %dx%d, world %dx%d), quality %d, renderer %s%s%s\n"
      "bench: game frame  median %.3f ms (%.0f fps)  p99 %.3f ms\n"
      "bench: clear only  median %.3f ms (%.0f fps)  p99 %.3f ms\n"
      "bench: ratio game/clear  median %.2f  p99 %.2f\n"
      "bench: processor time of the process per drawn frame, every thread: %.3f ms\n"
      "bench: of a frame, median: game update %.3f ms, draw calls issued %.3f ms, "
      "the rest (rendering, swap) %.3f ms\n"
      "bench: last frame %zu instances in %zu mesh groups, %zu skinned, %zu triangles, %zu batch vertices, "
      "%zu interface quads, %d world draws\n"
      "bench: uploads: %zu meshes, %zu font atlas\n",
      options_.benchFrames, w, h, mapping_.screenW, mapping_.screenH, renderer_.worldWidth(),
      renderer_.worldHeight(), QualityLevel(), window_.renderer().c_str(), threads ? ", LP_NUM_THREADS " : "",
      threads ? threads : "", m, m > 0 ? 1000 / m : 0, p, cm,
      cm > 0 ? 1000 / cm : 0, cp, cm > 0 ? m / cm : 0, cp > 0 ? p / cp : 0,
      benchCpuMs_ / std::max(1, options_.benchFrames), gameTimes_.Percentile(50), submitTimes_.Percentile(50),
      finishTimes_.Percentile(50), ws.instances, ws.meshGroups,
      ws.skinned, ws.triangles, ws.batchVertices, renderer_.ui().lastQuadCount(), ws.drawCalls, renderer_.meshes().uploads(),
      renderer_.font().uploads());
  std::fflush(stdout);
  return 0;
}

bool WindowLoop::Step(float dt) {
  World& world = host_.world();
  if (!running_ || world.quitRequested()) return false;
  const auto t0 = Clock::now();
  int w = 0, h = 0;
  FramebufferSize(w, h);
  if (!reportedWindow_) {
    reportedWindow_ = true;
    if (input_->WindowIsScreen()) input_->ReportWindow(w, h);
  }
  // Pointers land where the player saw the last frame.
  mapping_ = ScreenMapping::For(world, w, h);
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  // A close request ends the run before the game plays another frame.
  if (!running_) return false;
  if (resized_) {
    resized_ = false;
    input_->ReportWindow(w, h);
  }
  const auto tGame = Clock::now();
  // A pause stops the game, the renderer's simulation and elapsed_; events, services and drawing
  // go on, so Esc can still end it.
  if (!paused_) {
    host_.Frame(dt);
    renderer_.Simulate(world, dt);
    elapsed_ += dt;
  }
  // The game may have chosen another resolution during its frame.
  mapping_ = ScreenMapping::For(world, w, h);
  services_.Update(host_, elapsed_, dt, static_cast<int>(mapping_.w), static_cast<int>(mapping_.h));
  if (options_.afterFrame) options_.afterFrame(elapsed_);
  // The 1e-6 absorbs rounding in the summed steps, so a frame a hair short of benchFrom already
  // counts. Returning before ++frame_ keeps the run-up out of the frame count.
  if (bench_ && elapsed_ + 1e-6 < options_.benchFrom) return true;  // the run up to the measured part
  if (++frame_ == 1) benchCpuFrom_ = ProcessCpuMs();
  if (picture_) {
    // Frames before the picture are simulated, not drawn: a picture at 20 s costs little more
    // than a headless run of 20 s.
    if (elapsed_ + 1e-6 < options_.screenshotAt) return true;
    exitCode_ = TakePicture();
    return false;
  }
  const double gameMs = MsSince(tGame);
  const auto tDraw = Clock::now();
  DrawFrame(0, dt);
  const double submitMs = MsSince(tDraw);
  const auto tFinish = Clock::now();
  window_.Swap();
  // GL calls may only queue work; waiting here puts the rendering cost inside the measured time.
  // Interactive runs do without this stall.
  if (bench_) glFinish();
  finishTimes_.Add(MsSince(tFinish));
  // Measured from the start of Step and before Pace, so event handling counts and the sleep that
  // holds the frame rate does not.
  lastFrameMs_ = MsSince(t0);
  frameTimes_.Add(lastFrameMs_);
  gameTimes_.Add(gameMs);
  submitTimes_.Add(submitMs);
  if (bench_ && frame_ >= options_.benchFrames) {
    // Read before FinishBenchmark, whose clear-only frames would otherwise be counted in.
    benchCpuMs_ = ProcessCpuMs() - benchCpuFrom_;
    exitCode_ = FinishBenchmark();
    return false;
  }
  if (interactive_) Pace();
  return true;
}

int WindowLoop::Run() {
  RealClock realClock;
  // Pictures and benchmarks step by 1/60 s whatever the machine's speed, so reaching 20 s takes
  // about 1200 steps; otherwise the RealClock gives the step.
  const bool fixed = options_.fixedStep || !interactive_;
  while (Step(fixed ? 1.0f / 60.0f : realClock.NextFrameTime())) {
  }
  return exitCode_;
}

}  // namespace dd::frontend
