/*
 * Sets up a GL window and a renderer, then either gives both to the loop that plays the host or
 * draws one frame into an off-screen target and writes it as PNG. A failed step ends the call
 * early.
 */
#include "frontend/Frontend.h"

#include <epoxy/gl.h>

#include "engine/scene/World.h"
#include "frontend/FrameRenderer.h"
#include "frontend/WindowLoop.h"
#include "frontend/platform/GlWindow.h"

namespace dd::frontend {

void Host::Frame(float dt) { world().Frame(dt); }

int RunWindow(Host& host, const WindowOptions& options) {
  GlWindow window;
  if (!window.Open(WindowSpecFor(options))) return 1;
  // Declared after the window so that it is destroyed first: its destructor still makes GL calls.
  FrameRenderer renderer;
  if (!renderer.Init()) return 1;
  WindowLoop loop(host, options, window, renderer);
  return loop.Run();
}

bool RenderOffscreen(World& world, int width, int height, const std::string& path, int quality) {
  GlWindow window;
  WindowSpec spec;
  spec.width = width;
  spec.height = height;
  spec.hidden = true;
  if (!window.Open(spec)) return false;
  FrameRenderer renderer;
  if (!renderer.Init()) return false;
  RenderTarget target;
  if (!target.Ensure(RenderTarget::Kind::ColorDepth, width, height)) return false;
  FrameSettings fs;
  fs.screen = ScreenMapping::For(world, width, height);
  // A negative quality means level 2 here.
  fs.quality = QualityFor(quality >= 0 ? quality : 2);
  renderer.BeginFrame(world, fs, target.fbo());
  renderer.EndFrame();
  glFinish();
  std::vector<unsigned char> rgba;
  target.ReadPixels(rgba);
  return WritePng(path, width, height, rgba);
}

}  // namespace dd::frontend
