#pragma once
// A small CPU-side picture: the front end uploads it and uploads it again whenever `version()`
// changes. The game makes 1×1 textures at run time; larger ones come from recipes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace dd {

class Texture {
 public:
  static constexpr const char* kAssetType = "Texture";

  Texture(int width, int height, const Color& fill = Color::White());
  static std::shared_ptr<Texture> Solid(const Color& c, std::string name = {});

  std::string name;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] const std::vector<Color>& pixels() const { return pixels_; }
  // Out-of-range coordinates are clamped to the edge, as a sampler would.
  [[nodiscard]] Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Marks the pixels changed for the front end.
  void Apply() { ++version_; }
  [[nodiscard]] std::uint32_t version() const { return version_; }

 private:
  int width_;
  int height_;
  std::vector<Color> pixels_;
  std::uint32_t version_ = 1;
};

}  // namespace dd
