#pragma once
// A small RGBA picture drawn in software for the level map: filled and outlined rectangles,
// circles, thick lines and labels in a tiny built-in font, written out as PNG. Coordinates are
// pixels from the top-left corner; everything is clipped to the picture and blended by alpha.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

class MapCanvas {
 public:
  MapCanvas(int width, int height, dd::Color background);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  void FillRect(float x0, float y0, float x1, float y1, dd::Color c);
  void StrokeRect(float x0, float y0, float x1, float y1, float thickness, dd::Color c);
  void FillCircle(float cx, float cy, float radius, dd::Color c);
  void StrokeCircle(float cx, float cy, float radius, float thickness, dd::Color c);
  void Line(float x0, float y0, float x1, float y1, float thickness, dd::Color c);
  // Text with its top-left corner at (x, y); `scale` whole pixels per font pixel.
  void Text(float x, float y, std::string_view text, int scale, dd::Color c);
  [[nodiscard]] static int TextWidth(std::string_view text, int scale);
  [[nodiscard]] static int TextHeight(int scale);

  // The colour at a pixel, for tests and checks.
  [[nodiscard]] dd::Color Pixel(int x, int y) const;
  // False (with the reason in `error`) when the file could not be written.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  void Blend(int x, int y, dd::Color c, float coverage);

  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};
