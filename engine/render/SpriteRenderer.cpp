/*
 * Adds the sprite, tint and flip fields to the shared renderer fields.
 */
#include "engine/render/SpriteRenderer.h"

namespace dd {

void SpriteRenderer::Fields(FieldVisitor& f) {
  Renderer::Fields(f);
  f("sprite", sprite);
  f("color", color);
  f("flipX", flipX);
  f("flipY", flipY);
}

}  // namespace dd
