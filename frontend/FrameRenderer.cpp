#include "frontend/FrameRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>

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
  const bool scaled = s.quality.internalScale < 0.999f;
  if (scaled) {
    const int w = std::max(1, static_cast<int>(static_cast<float>(s.width) * s.quality.internalScale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(s.height) * s.quality.internalScale));
    if (lowRes_.Ensure(RenderTarget::Kind::ColorDepth, w, h)) {
      world_->Draw(world, s, lowRes_.fbo(), w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
      glViewport(0, 0, s.width, s.height);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      blit_.Use();
      glUniform1i(blit_.Uniform("uImage"), 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, lowRes_.texture());
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
    } else {
      world_->Draw(world, s, targetFramebuffer, s.width, s.height);
    }
  } else {
    world_->Draw(world, s, targetFramebuffer, s.width, s.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  glViewport(0, 0, s.width, s.height);
  ui_.Begin(s.width, s.height);
  interface_->Draw(world, ui_, s.width, s.height);
}

void FrameRenderer::EndFrame() { ui_.Flush(); }

void FrameRenderer::ClearOnly(const FrameSettings& s) {
  glViewport(0, 0, s.width, s.height);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace dd::frontend
