#pragma once
// Draws a sprite as a quad in the object's x-y plane, centred on the object, its size the
// sprite's pixel size over its pixels per unit, tinted by `color` (multiplied with the sprite's
// own colour).
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace dd {

class SpriteRenderer : public Renderer {
  DD_COMPONENT(SpriteRenderer)
 public:
  Asset<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] RendererKind kind() const override { return RendererKind::SpriteRenderer; }
};

}  // namespace dd
