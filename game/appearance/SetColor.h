#pragma once
// A colour holder that draws its colour on one renderer through a per-renderer property block,
// so characters sharing a material can wear different colours.
#include <string>

#include "engine/core/Color.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace dd {
class Renderer;
}

namespace dd::game {

class SetColor final : public Component {
  DD_COMPONENT(SetColor)
 public:
  static constexpr const char* kDefaultColorProperty = "_BaseColor";
  static constexpr const char* kDefaultTextureProperty = "_MainTex";

  Ref<Renderer> _renderer;
  Color color = Color::White();
  std::string propertyName = kDefaultColorProperty;
  std::string propertyTexture = kDefaultTextureProperty;
  bool changeTexture = false;
  // Made on demand the first time a texture is asked for; stays with the component.
  Asset<Texture> texture;
  int MatIndex = 0;
  // The second shoe of a pair.
  Ref<Renderer> renderer_2;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  // Draws `color` (and the texture when asked) on the renderer; a disabled setter draws nothing.
  // Allocates nothing once warm: it runs on every step of a colour tween.
  void Set();
  // `color` = the base colour of the renderer's shared material.
  void GetColor();
  void SetRenderColor(const Color& c) { color = c; }
  // `_renderer` = the renderer on this setter's own object.
  void Reset();

 private:
  MaterialPropertyBlock block_;
};

}  // namespace dd::game
