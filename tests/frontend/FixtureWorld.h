#pragma once
// A small world built in code for the front end's pictures: a camera over a green ground with a
// red box, and a canvas with a blue rounded panel holding a white "PLAY" text and a half-filled
// yellow bar. Colours are chosen far apart so a picture's pixels can be told apart by colour.
#include <memory>

#include "engine/scene/World.h"

namespace dd::frontend::test {

inline constexpr float kPanelRgb[3] = {0.10f, 0.30f, 0.85f};
inline constexpr float kBarRgb[3] = {1.0f, 0.85f, 0.0f};

struct FixtureWorld {
  FixtureWorld();
  World world;
  SceneObject* box = nullptr;
  SceneObject* panel = nullptr;
};

// Pixel access to a written picture, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path);
  [[nodiscard]] const unsigned char* At(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
  // Pixels within `tolerance` (0..255 per channel) of the colour, inside the region.
  [[nodiscard]] int Count(const float (&rgb)[3], int tolerance, int x0, int y0, int x1, int y1) const;
  [[nodiscard]] int DistinctColours() const;
};

}  // namespace dd::frontend::test
