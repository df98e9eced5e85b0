#pragma once
// A procedural picture for sprite renderers, interface images and particles. Recipes:
//   sprite:rect?width=64&height=64&color=#FFFFFFFF      (size= sets both sides)
//   sprite:circle?size=64&color=...
//   sprite:rounded?width=256&height=96&radius=24&color=...   (the radius stays fixed when the
//                                                             picture is stretched)
//   sprite:icon?glyph=star&size=64&color=...            (one of KnownGlyphs())
// Sizes are in pixels; `ppu` (pixels per world unit, default 100) sets the size of a sprite
// renderer in the world. The front end rasterises the shape.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(SpriteShape, Rect, Circle, Rounded, Icon)

class Sprite {
 public:
  static constexpr const char* kAssetType = "Sprite";

  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  Color color = Color::White();
  int width = 64;
  int height = 64;
  float cornerRadius = 0.0f;
  std::string glyph;
  float pixelsPerUnit = 100.0f;

  // Null (with a warning naming the path) for an unknown shape or glyph.
  static std::optional<Sprite> Parse(std::string_view path);
  [[nodiscard]] std::string Canonical() const;
  [[nodiscard]] Vec2 worldSize() const {
    return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit};
  }
  // The icon glyphs the front end draws.
  static const std::vector<std::string>& KnownGlyphs();
};

}  // namespace dd
