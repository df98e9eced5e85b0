/*
 * Stores and looks up surface properties by name. Names with a field of their own are tested first
 * and go to that field; other names are searched for in a list per value type, where a setter
 * overwrites the entry it finds or appends a new one. Getters never add entries.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace dd {

void Material::Fields(FieldVisitor& f) {
  f("name", name);
  f("color", color);
  f("emissionColor", emissionColor);
  f("mainTexture", mainTexture);
  f("mainTextureOffset", mainTextureOffset);
  f("mainTextureScale", mainTextureScale);
  f("keywords", keywords);
  f("colors", colors);
  f("floats", floats);
  f("textures", textures);
}

void Material::SetColor(std::string_view property, const Color& c) {
  if (IsBaseColorName(property)) {
    color = c;
    return;
  }
  // Only the colour is stored here; the emission keyword has to be enabled separately.
  if (property == "_EmissionColor") {
    emissionColor = c;
    return;
  }
  for (MaterialColor& mc : colors)
    if (mc.name == property) {
      mc.value = c;
      return;
    }
  colors.push_back({std::string(property), c});
}

Color Material::GetColor(std::string_view property) const {
  if (IsBaseColorName(property)) return color;
  if (property == "_EmissionColor") return emissionColor;
  for (const MaterialColor& mc : colors)
    if (mc.name == property) return mc.value;
  return Color::Black();
}

// The names with their own field always count as present, even if they were never set.
bool Material::HasColor(std::string_view property) const {
  if (IsBaseColorName(property) || property == "_EmissionColor") return true;
  return std::any_of(colors.begin(), colors.end(), [&](const MaterialColor& mc) { return mc.name == property; });
}

void Material::SetFloat(std::string_view property, float v) {
  for (MaterialFloat& mf : floats)
    if (mf.name == property) {
      mf.value = v;
      return;
    }
  floats.push_back({std::string(property), v});
}

float Material::GetFloat(std::string_view property) const {
  for (const MaterialFloat& mf : floats)
    if (mf.name == property) return mf.value;
  // A missing property reads the same as one stored as 0.
  return 0.0f;
}

// The pointer goes into `textures`, so appending to that list can leave it dangling; use it before
// adding entries.
MaterialTexture* Material::FindTexture(std::string_view property) {
  for (MaterialTexture& t : textures)
    if (t.name == property) return &t;
  return nullptr;
}
const MaterialTexture* Material::FindTexture(std::string_view property) const {
  for (const MaterialTexture& t : textures)
    if (t.name == property) return &t;
  return nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
  if (IsMainTextureName(property)) {
    mainTexture = Asset<Texture>(std::move(t));
    return;
  }
  if (MaterialTexture* mt = FindTexture(property)) {
    // Only the texture is replaced, so an offset or scale set earlier under this name survives.
    mt->texture = Asset<Texture>(std::move(t));
    return;
  }
  MaterialTexture mt;
  mt.name = std::string(property);
  mt.texture = Asset<Texture>(std::move(t));
  textures.push_back(std::move(mt));
}

// The pointer is borrowed from the material's asset; null when the name has no entry.
Texture* Material::GetTexture(std::string_view property) const {
  if (IsMainTextureName(property)) return mainTexture.get();
  const MaterialTexture* mt = FindTexture(property);
  return mt ? mt->texture.get() : nullptr;
}

void Material::SetTextureOffset(std::string_view property, const Vec2& offset) {
  if (IsMainTextureName(property)) {
    mainTextureOffset = offset;
    return;
  }
  if (MaterialTexture* mt = FindTexture(property)) {
    mt->offset = offset;
    return;
  }
  // An offset may be set before its texture: the entry is added without one, and a later
  // SetTexture finds it and fills it in.
  MaterialTexture mt;
  mt.name = std::string(property);
  mt.offset = offset;
  textures.push_back(std::move(mt));
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  if (IsMainTextureName(property)) return mainTextureOffset;
  const MaterialTexture* mt = FindTexture(property);
  return mt ? mt->offset : Vec2(0, 0);
}

void Material::EnableKeyword(std::string_view keyword) {
  // Checked first so that enabling twice does not list the keyword twice.
  if (!IsKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  // Removes every copy, since `keywords` is public and can be filled without the check in
  // EnableKeyword.
  keywords.erase(std::remove(keywords.begin(), keywords.end(), keyword), keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

}  // namespace dd
