#pragma once
// Where the device's screen sits in the window. The game lays its interface out, places its
// labels and reads the pointer in the Device's screen pixels, and may render the world at a
// lower resolution still (its screen optimisation); the window shows that screen as large as it
// fits, centred, with bars where the aspects differ, the way a phone's display scales a lowered
// resolution back up to the glass.
#include "engine/core/Math.h"

namespace dd {
class World;
}

namespace dd::frontend {

struct ScreenMapping {
  // The device's screen, its pixels: interface, labels, pointer.
  int screenW = 540, screenH = 960;
  // The device's rendering resolution (at most the screen's).
  int renderW = 540, renderH = 960;
  // The framebuffer (window or picture) and the screen's rectangle in it, pixels, y down.
  int windowW = 540, windowH = 960;
  float x = 0.0f, y = 0.0f, w = 540.0f, h = 960.0f;
  // Framebuffer pixels per screen pixel.
  float scale = 1.0f;

  // The screen of `screenW` x `screenH` fitted into a framebuffer of `windowW` x `windowH`.
  // Sizes below one pixel count as one.
  [[nodiscard]] static ScreenMapping Fit(int windowW, int windowH, int screenW, int screenH,
                                         int renderW, int renderH);
  // The screen and rendering resolution of the world's Device (or its render model's screen
  // when it has no Device), fitted into the framebuffer.
  [[nodiscard]] static ScreenMapping For(const World& world, int windowW, int windowH);

  // A framebuffer point (pixels, y down) in screen pixels with the engine's bottom-left origin,
  // as the engine's Input takes pointers. Points on the bars are held to the screen's edge.
  [[nodiscard]] Vec2 ToScreen(Vec2 window) const;
  // A screen point (pixels, y down) in the framebuffer (pixels, y down).
  [[nodiscard]] Vec2 ToWindow(Vec2 screenTopLeft) const;
  // The screen's rectangle in GL's terms: whole pixels from the bottom-left corner.
  void GlViewport(int& vx, int& vy, int& vw, int& vh) const;
  // Whether the screen covers the whole framebuffer (no bars to clear).
  [[nodiscard]] bool fillsWindow() const;
};

}  // namespace dd::frontend
