#include "frontend/FrameRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "frontend/draw/InterfaceDrawer.h"
#include "frontend/draw/WorldDrawer.h"
#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {

QualitySettings QualityFor(int level) {
  QualitySettings q;
  q.level = std::clamp(level, 0, 2);
  switch (q.level) {
    case 0:
      q.internalScale = 0.75f;
      q.shadows = false;
      q.particleLayers = false;
      q.shadowMapSize = 0;
      break;
    case 1:
      q.internalScale = 1.0f;
      q.shadows = true;
      q.particleLayers = false;
      q.shadowMapSize = 1024;
      break;
    default:
      break;
  }
  return q;
}

void VisibleRows(const FrameSettings& s, int y, int h, int margin, int& firstRow, int& rows) {
  const float top = std::clamp(s.visibleTop, 0.0f, 1.0f), bottom = std::clamp(s.visibleBottom, 0.0f, 1.0f);
  if (bottom <= top || h <= 0) {
    firstRow = y;
    rows = 0;
    return;
  }
  const float fh = static_cast<float>(h);
  const int lo = std::max(0, static_cast<int>(std::floor((1.0f - bottom) * fh)) - margin);
  const int hi = std::min(h, static_cast<int>(std::ceil((1.0f - top) * fh)) + margin);
  firstRow = y + lo;
  rows = std::max(0, hi - lo);
}

FrameRenderer::FrameRenderer()
    : world_(std::make_unique<WorldDrawer>()), interface_(std::make_unique<InterfaceDrawer>()) {}

FrameRenderer::~FrameRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool FrameRenderer::Init() {
  if (!font_.Load(DD_FONT_PATH)) return false;
  if (!ui_.Init(font_)) return false;
  if (!blit_.Build(kBlitShader.name, kBlitShader.body)) return false;
  glGenVertexArrays(1, &emptyVao_);
  return world_->Init(meshes_);
}

void FrameRenderer::Simulate(World& world, float dt) { world_->Simulate(world, dt); }

void FrameRenderer::BeginFrame(World& world, const FrameSettings& s, unsigned targetFramebuffer) {
  const ScreenMapping& m = s.screen;
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  glViewport(0, 0, m.windowW, m.windowH);
  glDisable(GL_SCISSOR_TEST);
  if (!m.fillsWindow()) {
    // Bars beside a screen of another shape than the window.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  int vx = 0, vy = 0, vw = 0, vh = 0;
  m.GlViewport(vx, vy, vw, vh);
  // The world at the device's rendering resolution, lowered further by the quality level, but
  // never finer than the window shows it (an emulated phone's screen larger than the window).
  const float want = s.quality.internalScale;
  const float fit = std::min({1.0f, static_cast<float>(vw) / (static_cast<float>(m.renderW) * want),
                              static_cast<float>(vh) / (static_cast<float>(m.renderH) * want)});
  worldW_ = std::clamp(static_cast<int>(std::lround(static_cast<float>(m.renderW) * want * fit)), 1, vw);
  worldH_ = std::clamp(static_cast<int>(std::lround(static_cast<float>(m.renderH) * want * fit)), 1, vh);
  const bool scaled = worldW_ != vw || worldH_ != vh;
  // A shadow texel finer than the world's pixels is not seen but costs the whole map's fill: the
  // map follows the world's resolution, up to the quality level's size.
  FrameSettings fs = s;
  int mapSize = 512;
  while (mapSize < std::max(scaled ? worldW_ : vw, scaled ? worldH_ : vh)) mapSize *= 2;
  fs.quality.shadowMapSize = std::min(s.quality.shadowMapSize, mapSize);
  int shownFrom = 0, shownRows = 0;
  VisibleRows(s, vy, vh, 0, shownFrom, shownRows);
  if (shownRows == 0) {
    // Hidden whole (the advert card): nothing of the world is drawn.
    worldW_ = scaled ? worldW_ : vw;
    worldH_ = scaled ? worldH_ : vh;
  } else if (scaled && lowRes_.Ensure(RenderTarget::Kind::ColorDepth, worldW_, worldH_)) {
    world_->Draw(world, fs, lowRes_.fbo(), 0, 0, worldW_, worldH_);
    // Scaling the picture up waits until the rasteriser has filled it: the interface is laid out
    // (on this thread, drawn later) in that time.
    LayOutInterface(world, m);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glViewport(vx, vy, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The picture is scaled up only where it is seen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, shownFrom, vw, shownRows);
    blit_.Use();
    glUniform1i(blit_.Uniform("uImage"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, lowRes_.texture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
  } else {
    worldW_ = vw;
    worldH_ = vh;
    world_->Draw(world, fs, targetFramebuffer, vx, vy, vw, vh);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  glViewport(0, 0, m.windowW, m.windowH);
  if (!interfaceLaidOut_) LayOutInterface(world, m);
  interfaceLaidOut_ = false;
  if (world_->hasInterfaceModels()) {
    // What the interface drew so far lies under the models inside it; the overlays go on top.
    ui_.Flush();
    world_->DrawInterfaceModels(world, s, vx, vy, vw, vh, m.screenW, m.screenH);
    glViewport(0, 0, m.windowW, m.windowH);
  }
  ui_.SetView(1.0f, Vec2(0.0f));
}

void FrameRenderer::LayOutInterface(World& world, const ScreenMapping& m) {
  ui_.Begin(m.windowW, m.windowH);
  ui_.SetView(m.scale, Vec2(m.x, m.y));
  interface_->Draw(world, ui_, m.screenW, m.screenH);
  interfaceLaidOut_ = true;
}

void FrameRenderer::EndFrame() { ui_.Flush(); }

void FrameRenderer::ClearOnly(const FrameSettings& s) {
  glViewport(0, 0, s.screen.windowW, s.screen.windowH);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace dd::frontend
