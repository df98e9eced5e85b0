#pragma once
// Colours as text: 8 upper-case hexadecimal digits RRGGBBAA, each channel clamped to 0..1 and
// taken to the nearest of 0..255. Saved outfits write their colours this way.
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace dd::game {

class ColorSaver {
 public:
  ColorSaver() = delete;

  // "FF0000FF" for opaque pure red.
  [[nodiscard]] static std::string ToText(const Color& color);
  // Reads the HTML forms "#RGB", "#RRGGBB" (opaque) and "#RRGGBBAA", digits in either case.
  // False, with `out` untouched, for anything else.
  [[nodiscard]] static bool ParseHtml(std::string_view text, Color& out);

  // Stores the colour's text under `key` and saves the store at once.
  static void SaveColor(std::string_view key, const Color& color);
  // The colour stored under `key`; white, with a warning naming the key, when it is missing or
  // its text is not a colour.
  [[nodiscard]] static Color LoadColor(std::string_view key);
};

}  // namespace dd::game
