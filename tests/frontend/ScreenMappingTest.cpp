// The device's screen fitted into the window: the game's lowered resolution fills the window
// scaled up, other shapes get bars, and a window point comes back in the screen's pixels with the
// engine's bottom-left origin.
#include <gtest/gtest.h>

#include "frontend/ScreenMapping.h"

namespace dd::frontend {
namespace {

struct FitCase {
  const char* what;
  int windowW, windowH, screenW, screenH;
  float scale, x, y, w, h;
};

TEST(ScreenMapping, FitsTheScreenIntoTheWindow) {
  const FitCase cases[] = {
      {"same size", 540, 960, 540, 960, 1.0f, 0, 0, 540, 960},
      {"the game's three quarters", 540, 960, 405, 720, 4.0f / 3.0f, 0, 0, 540, 960},
      {"a tall phone: bars left and right", 540, 960, 1080, 2340, 960.0f / 2340.0f, 48, 0, 443, 960},
      {"a landscape window: bars left and right", 960, 540, 540, 960, 0.5625f, 328, 0, 304, 540},
      {"a wide screen: bars above and below", 540, 960, 1080, 1080, 0.5f, 0, 210, 540, 540},
  };
  for (const FitCase& c : cases) {
    const ScreenMapping m = ScreenMapping::Fit(c.windowW, c.windowH, c.screenW, c.screenH, c.screenW, c.screenH);
    EXPECT_NEAR(m.scale, c.scale, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(m.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(m.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(m.w, c.w) << c.what;
    EXPECT_FLOAT_EQ(m.h, c.h) << c.what;
    EXPECT_EQ(m.fillsWindow(), c.x == 0 && c.y == 0 && c.w == c.windowW && c.h == c.windowH) << c.what;
  }
}

TEST(ScreenMapping, PointerLandsInScreenPixelsFromTheBottomLeft) {
  // The game lowered 540x960 to 405x720: the window's centre and corners map onto the screen's.
  const ScreenMapping m = ScreenMapping::Fit(540, 960, 405, 720, 405, 720);
  EXPECT_EQ(m.ToScreen({270, 480}), Vec2(202.5f, 360));
  EXPECT_EQ(m.ToScreen({0, 0}), Vec2(0, 720));
  EXPECT_EQ(m.ToScreen({540, 960}), Vec2(405, 0));
  EXPECT_EQ(m.ToWindow({202.5f, 360}), Vec2(270, 480));

  // With bars, a point on a bar is held to the screen's edge, and a screen point round-trips.
  const ScreenMapping tall = ScreenMapping::Fit(540, 960, 1080, 2340, 720, 1560);
  EXPECT_EQ(tall.ToScreen({10, 480}).x, 0.0f);
  EXPECT_EQ(tall.ToScreen({530, 480}).x, 1080.0f);
  const Vec2 p = tall.ToWindow({300, 2000});
  const Vec2 back = tall.ToScreen(p);
  EXPECT_NEAR(back.x, 300, 1e-3f);
  EXPECT_NEAR(back.y, 2340 - 2000, 1e-3f);
  EXPECT_EQ(tall.renderW, 720);
}

TEST(ScreenMapping, GlViewportCountsFromTheBottom) {
  const ScreenMapping m = ScreenMapping::Fit(540, 960, 1080, 1080, 1080, 1080);
  int x = 0, y = 0, w = 0, h = 0;
  m.GlViewport(x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 960 - 210 - 540);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 540);
}

}  // namespace
}  // namespace dd::frontend
