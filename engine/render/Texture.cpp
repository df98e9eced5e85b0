/*
 * Stores a picture as rows of colours, x running fastest: in a texture 4 wide, pixel (1, 2) is at
 * index 9. Writing pixels leaves the version alone, so call Apply() after a batch of SetPixel
 * calls.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace dd {

Texture::Texture(int width, int height, const Color& fill)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {
  DD_ASSERT(width > 0 && height > 0, "a texture needs a positive size");
}

std::shared_ptr<Texture> Texture::Solid(const Color& c, std::string name) {
  auto t = std::make_shared<Texture>(1, 1, c);
  t->name = std::move(name);
  return t;
}

Color Texture::GetPixel(int x, int y) const {
  // The constructor keeps both sides at least 1, so this range is never empty.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Texture::SetPixel(int x, int y, const Color& c) {
  // Unlike reads, writes outside the picture are dropped, not moved to the edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

}  // namespace dd
