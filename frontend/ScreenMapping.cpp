/*
 * Fits the device's screen into the framebuffer and converts points and rectangles between the
 * two. For picks the sizes and Fit derives one scale and a centred, whole-pixel rectangle, which
 * the conversions then read. Rectangles count y downwards; GL and the engine's pointer count it
 * upwards, so those two conversions flip it.
 */
#include "frontend/ScreenMapping.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Device.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd::frontend {

ScreenMapping ScreenMapping::Fit(int windowW, int windowH, int screenW, int screenH, int renderW,
                                 int renderH) {
  ScreenMapping m;
  m.windowW = std::max(windowW, 1);
  m.windowH = std::max(windowH, 1);
  m.screenW = std::max(screenW, 1);
  m.screenH = std::max(screenH, 1);
  m.renderW = std::clamp(renderW, 1, m.screenW);
  m.renderH = std::clamp(renderH, 1, m.screenH);
  const float W = static_cast<float>(m.windowW), H = static_cast<float>(m.windowH);
  // The smaller ratio keeps the whole screen visible: 1080 x 1920 in a 1000 x 960 window gives
  // 0.5, a 540 x 960 rectangle and x = 230.
  m.scale = std::min(W / static_cast<float>(m.screenW), H / static_cast<float>(m.screenH));
  // Whole pixels, so the world's image and the interface meet the bars on the same edge.
  const int vw = std::clamp(static_cast<int>(std::lround(static_cast<float>(m.screenW) * m.scale)), 1, m.windowW);
  const int vh = std::clamp(static_cast<int>(std::lround(static_cast<float>(m.screenH) * m.scale)), 1, m.windowH);
  m.w = static_cast<float>(vw);
  m.h = static_cast<float>(vh);
  // Integer halving keeps the corner on a whole pixel; an odd spare pixel goes to the right or
  // bottom bar.
  m.x = static_cast<float>((m.windowW - vw) / 2);
  m.y = static_cast<float>((m.windowH - vh) / 2);
  return m;
}

ScreenMapping ScreenMapping::For(const World& world, int windowW, int windowH) {
  if (const Device* d = world.GetSystem<Device>())
    return Fit(windowW, windowH, d->screenWidth(), d->screenHeight(), d->renderingWidth(),
               d->renderingHeight());
  if (const RenderWorld* rw = world.GetSystem<RenderWorld>())
    return Fit(windowW, windowH, rw->screenWidth(), rw->screenHeight(), rw->screenWidth(),
               rw->screenHeight());
  // With neither system, the framebuffer is its own screen, at scale 1.
  return Fit(windowW, windowH, windowW, windowH, windowW, windowH);
}

Vec2 ScreenMapping::ToScreen(Vec2 window) const {
  const float sx = std::clamp((window.x - x) / scale, 0.0f, static_cast<float>(screenW));
  const float sy = std::clamp((window.y - y) / scale, 0.0f, static_cast<float>(screenH));
  return {sx, static_cast<float>(screenH) - sy};
}

Vec2 ScreenMapping::ToWindow(Vec2 screenTopLeft) const {
  return {x + screenTopLeft.x * scale, y + screenTopLeft.y * scale};
}

void ScreenMapping::GlViewport(int& vx, int& vy, int& vw, int& vh) const {
  vw = static_cast<int>(w);
  vh = static_cast<int>(h);
  vx = static_cast<int>(x);
  // With windowH 961, y 0 and vh 960, the spare row lies below, so vy is 1.
  vy = windowH - static_cast<int>(y) - vh;
}

bool ScreenMapping::fillsWindow() const {
  return static_cast<int>(w) == windowW && static_cast<int>(h) == windowH;
}

}  // namespace dd::frontend
