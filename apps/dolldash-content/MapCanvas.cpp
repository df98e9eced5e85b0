/*
 * Draws by coverage: each shape works out, for the pixels in its clipped bounding box, what share
 * of a pixel it covers, and Blend mixes the colour in by that share. After the constructor has
 * filled the background, Blend is the one place that changes pixels, so bounds and rounding are
 * settled there. Text becomes small rectangles that go through FillRect. Drawing order matters,
 * since a later shape is mixed over what is already in the buffer. Pixel and WritePng only read
 * the result.
 */
#include "MapCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace {

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Coverage of a pixel by a shape given its signed distance (negative inside), so edges blend
// over one pixel instead of stepping.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

// A size below 1 becomes 1, so width_ - 1 and height_ - 1 are valid indices everywhere. rgba_ is
// sized from the two members, which relies on them being declared before it.
MapCanvas::MapCanvas(int width, int height, dd::Color background)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = Byte(background.r);
    rgba_[i + 1] = Byte(background.g);
    rgba_[i + 2] = Byte(background.b);
    rgba_[i + 3] = Byte(background.a);
  }
}

void MapCanvas::Blend(int x, int y, dd::Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  // The casts widen before multiplying, so the offset of a pixel in a very large picture does not
  // overflow int.
  std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  const float src[3] = {c.r, c.g, c.b};
  // White at coverage 0.5 over black gives 0.5 * 1 + 0.5 * 0, stored as 128.
  for (int i = 0; i < 3; ++i) p[i] = Byte(src[i] * a + (p[i] / 255.0f) * (1 - a));
  p[3] = Byte(a + (p[3] / 255.0f) * (1 - a));
}

void MapCanvas::FillRect(float x0, float y0, float x1, float y1, dd::Color c) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  // Rounding up can take in one column too many; its share comes out as 0 and Blend drops it.
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y) {
    // The share of the pixel inside the rectangle, on each axis.
    const float cy = std::clamp(std::min(y1, y + 1.0f) - std::max(y0, static_cast<float>(y)), 0.0f, 1.0f);
    for (int x = ix0; x <= ix1; ++x) {
      // From x0 = 2.25 to x1 = 4, pixel 2 gets 0.75, pixel 3 gets 1 and pixel 4 gets 0.
      const float cx = std::clamp(std::min(x1, x + 1.0f) - std::max(x0, static_cast<float>(x)), 0.0f, 1.0f);
      Blend(x, y, c, cx * cy);
    }
  }
}

void MapCanvas::StrokeRect(float x0, float y0, float x1, float y1, float t, dd::Color c) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // The border lies inside the rectangle. The top and bottom bars take the full width and the
  // sides fit between them, so a translucent colour is not laid twice on the corners.
  FillRect(x0, y0, x1, y0 + t, c);
  FillRect(x0, y1 - t, x1, y1, c);
  FillRect(x0, y0 + t, x0 + t, y1 - t, c);
  FillRect(x1 - t, y0 + t, x1, y1 - t, c);
}

void MapCanvas::FillCircle(float cx, float cy, float r, dd::Color c) {
  // The extra pixel on each side leaves room for the blended edge, which reaches half a pixel
  // beyond the radius.
  const int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
  const int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
  for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
      // Measured from the pixel's centre, hence the 0.5. A centre exactly on the rim has distance
      // 0 and gets half coverage.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      Blend(x, y, c, Coverage(d));
    }
}

void MapCanvas::StrokeCircle(float cx, float cy, float r, float t, dd::Color c) {
  const float reach = r + t * 0.5f + 1;
  const int x0 = static_cast<int>(std::floor(cx - reach)), x1 = static_cast<int>(std::ceil(cx + reach));
  const int y0 = static_cast<int>(std::floor(cy - reach)), y1 = static_cast<int>(std::ceil(cy + reach));
  for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
      // Distance from the ring's middle line, less half its thickness. With r = 10 and t = 4, a
      // centre 11 away gives -1 (full), 12 gives 0 (half) and 13 gives 1 (nothing).
      const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r) - t * 0.5f;
      Blend(x, y, c, Coverage(d));
    }
}

void MapCanvas::Line(float ax, float ay, float bx, float by, float t, dd::Color c) {
  const float half = t * 0.5f;
  const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half - 1));
  const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
  const int y0 = static_cast<int>(std::floor(std::min(ay, by) - half - 1));
  const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + half + 1));
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
      const float px = x + 0.5f - ax, py = y + 0.5f - ay;
      // Position of the nearest point along the segment, 0 at a and 1 at b. The clamp gives the
      // line round ends; a line of no length keeps 0, which avoids dividing by zero and draws a
      // dot.
      const float u = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float d = std::hypot(px - u * dx, py - u * dy) - half;
      Blend(x, y, c, Coverage(d));
    }
}

void MapCanvas::Text(float x, float y, std::string_view text, int scale, dd::Color c) {
  // The copy supplies the terminating zero the font code reads up to, which a string_view need not
  // have.
  std::string s(text);
  // The font answers quads of four vertices (x, y, z, colour) of 16 bytes each; a glyph is at
  // most a dozen strokes, and a buffer too small silently drops the last ones.
  std::vector<char> buffer(s.size() * 64 * 16 + 64);
  const int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  const float k = static_cast<float>(std::max(1, scale));
  for (int q = 0; q < quads; ++q) {
    // A quad takes 64 bytes, and its first and third vertices are opposite corners, enough for a
    // rectangle. Layout starts at 0, 0 so that scaling leaves the label's corner at (x, y).
    const float* v0 = reinterpret_cast<const float*>(buffer.data() + q * 64);
    const float* v2 = reinterpret_cast<const float*>(buffer.data() + q * 64 + 32);
    FillRect(x + v0[0] * k, y + v0[1] * k, x + v2[0] * k, y + v2[1] * k, c);
  }
}

int MapCanvas::TextWidth(std::string_view text, int scale) {
  std::string s(text);
  return stb_easy_font_width(s.data()) * std::max(1, scale);
}

// Height of a single line: scale 3 gives 24, and a scale below 1 counts as 1.
int MapCanvas::TextHeight(int scale) { return 8 * std::max(1, scale); }

dd::Color MapCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return dd::Color::Clear();
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool MapCanvas::WritePng(const std::string& path, std::string& error) const {
  // The last argument is the length of a row in bytes, four per pixel with no padding.
  if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba_.data(), width_ * 4)) {
    error = "could not write " + path;
    return false;
  }
  return true;
}
