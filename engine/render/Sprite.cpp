/*
 * Turns a sprite recipe into a Sprite and back into text. Parse rejects an unknown shape or glyph,
 * but replaces a bad size or scale by a default with a warning. It ends by naming the sprite with
 * Canonical, which writes the settled values.
 */
#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/render/RecipeText.h"

namespace dd {

const std::vector<std::string>& Sprite::KnownGlyphs() {
  static const std::vector<std::string> glyphs = {
      "star",  "heart", "coin",  "check", "cross",   "arrow", "play",  "pause", "gear",
      "lock",  "video", "hand",  "music", "sound",   "vibrate", "close", "restart", "home",
      "gift",  "cash",  "ring",  "necklace", "crown", "box",   "fire",  "drop"};
  return glyphs;
}

std::optional<Sprite> Sprite::Parse(std::string_view path) {
  auto text = RecipeText::Parse(path, "sprite");
  if (!text) return std::nullopt;
  Sprite s;
  std::string cap = text->kind();
  // Recipes write shapes in lower case while the enum names start with a capital: "rounded"
  // becomes "Rounded". The cast is needed because toupper is undefined for negative char values.
  cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
  if (!EnumFromName(cap, s.shape)) {
    LogWarn("sprite recipe '{}': unknown shape '{}'", path, text->kind());
    return std::nullopt;
  }
  const auto pixels = [&](const char* key, int fallback) {
    const int v = text->Int(key, fallback);
    if (v < 1 || v > 4096) {
      LogWarn("sprite recipe '{}': '{}' must be 1..4096 pixels; using {}", path, key, fallback);
      return fallback;
    }
    return v;
  };
  // Read first because it is the fallback for both sides: size=128&width=256 gives 256 x 128, and
  // width=5000 with that size falls back to 128.
  const int size = pixels("size", 64);
  s.width = pixels("width", size);
  s.height = pixels("height", size);
  s.color = text->ColorValue("color", Color::White());
  s.pixelsPerUnit = text->Float("ppu", 100.0f);
  // worldSize() divides by this value, so zero must not get through.
  if (s.pixelsPerUnit <= 0) {
    LogWarn("sprite recipe '{}': 'ppu' must be positive; using 100", path);
    s.pixelsPerUnit = 100.0f;
  }
  // The radius stops at half the shorter side: 60 on a 256 x 96 picture becomes 48.
  if (s.shape == SpriteShape::Rounded)
    s.cornerRadius = std::clamp(text->Float("radius", 16.0f), 0.0f,
                                0.5f * static_cast<float>(std::min(s.width, s.height)));
  if (s.shape == SpriteShape::Icon) {
    s.glyph = text->Text("glyph", "");
    const auto& known = KnownGlyphs();
    if (std::find(known.begin(), known.end(), s.glyph) == known.end()) {
      LogWarn("sprite recipe '{}': unknown glyph '{}'", path, s.glyph);
      return std::nullopt;
    }
  }
  text->WarnUnused();
  // Must come after every field is settled, as the name is built from them.
  s.name = s.Canonical();
  return s;
}

// Sides are written as width and height even if the recipe used `size`, so both spellings give the
// same text. Radius and glyph appear only for the shapes that use them.
std::string Sprite::Canonical() const {
  std::string kind = EnumName(shape);
  kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
  std::string out = fmt::format("sprite:{}?width={}&height={}&color={},{},{},{}&ppu={}", kind, width,
                                height, color.r, color.g, color.b, color.a, pixelsPerUnit);
  if (shape == SpriteShape::Rounded) out += fmt::format("&radius={}", cornerRadius);
  if (shape == SpriteShape::Icon) out += "&glyph=" + glyph;
  return out;
}

}  // namespace dd
