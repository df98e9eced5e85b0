#pragma once
// A picture the front end wrote, read back for its tests: pixel access and counts by colour.
#include <cstddef>
#include <string>
#include <vector>

namespace dd::frontend::test {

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
