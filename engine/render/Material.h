#pragma once
// How a surface is drawn: a base colour, an emission colour switched by the "_EMISSION" keyword,
// a main texture with offset and scale, and further named properties. Materials are shared
// between renderers; a renderer makes its own copy the first time code asks for its `material()`
// (see Renderer), so a change through `sharedMaterial()` shows on every renderer that uses it.
//
// Property names: "_Color" and "_BaseColor" both name the base colour, "_EmissionColor" the
// emission colour, "_MainTex" and "_BaseMap" the main texture; other names live in the lists.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Reflect.h"

namespace dd {

struct MaterialColor {
  std::string name;
  Color value;
  void Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
  }
};

struct MaterialFloat {
  std::string name;
  float value = 0.0f;
  void Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
  }
};

struct MaterialTexture {
  std::string name;
  Asset<Texture> texture;
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  void Fields(FieldVisitor& f) {
    f("name", name);
    f("texture", texture);
    f("offset", offset);
    f("scale", scale);
  }
};

class Material {
 public:
  static constexpr const char* kAssetType = "Material";
  static constexpr const char* kEmissionKeyword = "_EMISSION";

  std::string name;
  Color color = Color::White();
  Color emissionColor = Color::Black();
  Asset<Texture> mainTexture;
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  std::vector<std::string> keywords;
  std::vector<MaterialColor> colors;
  std::vector<MaterialFloat> floats;
  std::vector<MaterialTexture> textures;

  void Fields(FieldVisitor& f);

  [[nodiscard]] static bool IsBaseColorName(std::string_view n) { return n == "_Color" || n == "_BaseColor"; }
  [[nodiscard]] static bool IsMainTextureName(std::string_view n) { return n == "_MainTex" || n == "_BaseMap"; }

  void SetColor(std::string_view property, const Color& c);
  // Black when the material has no such colour.
  [[nodiscard]] Color GetColor(std::string_view property) const;
  [[nodiscard]] bool HasColor(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  [[nodiscard]] float GetFloat(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
  [[nodiscard]] Texture* GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vec2& offset);
  [[nodiscard]] Vec2 GetTextureOffset(std::string_view property) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const;

 private:
  MaterialTexture* FindTexture(std::string_view property);
  [[nodiscard]] const MaterialTexture* FindTexture(std::string_view property) const;
};

}  // namespace dd
