/*
 * Rebuilds a property block from the colour fields and puts it on the renderer, and on a second
 * one for a pair. The first frame fills in empty property names and draws once; after that a
 * caller changes color and then calls Set, because the field alone changes nothing on screen.
 */
#include "game/appearance/SetColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace dd::game {

void SetColor::Fields(FieldVisitor& f) {
  f("_renderer", _renderer);
  f("color", color);
  f("propertyName", propertyName);
  f("propertyTexture", propertyTexture);
  f("changeTexture", changeTexture);
  f("texture", texture);
  f("MatIndex", MatIndex);
  f("renderer_2", renderer_2);
}

void SetColor::OnFirstFrame() {
  if (propertyName.empty()) propertyName = kDefaultColorProperty;
  if (propertyTexture.empty()) propertyTexture = kDefaultTextureProperty;
  Set();
}

void SetColor::Set() {
  if (!enabled()) return;
  if (!_renderer) Reset();
  // Clearing first drops a texture set by an earlier call, so switching changeTexture off takes
  // effect on the next draw.
  block_.Clear();
  block_.SetColor(propertyName, color);
  if (changeTexture) {
    if (!texture) texture.Set(Texture::Solid(Color::White(), gameObject().name + " texture"));
    block_.SetTexture(propertyTexture, texture.shared());
  }
  Renderer* primary = _renderer.get();
  if (!primary) return;
  primary->SetPropertyBlock(block_, MatIndex);
  // The second shoe wears the first one's material and colour: one pair, one look.
  if (Renderer* second = renderer_2.get()) {
    const auto& mats = primary->sharedMaterials();
    if (!mats.empty()) second->SetSharedMaterial(mats.front(), 0);
    second->SetPropertyBlock(block_, MatIndex);
  }
}

void SetColor::GetColor() {
  if (!_renderer) return;
  if (const Material* m = _renderer->sharedMaterial(MatIndex)) color = m->color;
}

void SetColor::Reset() { _renderer = GetComponent<Renderer>(); }

}  // namespace dd::game
