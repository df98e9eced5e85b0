/*
 * Turns colours into 8-digit hexadecimal text and back, and keeps them in the game's key-value
 * store. The text is stored without a leading '#', so loading puts one in front before handing it
 * to the HTML parser. The parser also takes shorter forms, which means stored text of 3 or 6
 * digits loads as an opaque colour.
 */
#include "game/appearance/ColorSaver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameData.h"

namespace dd::game {
namespace {

// Rounds to the nearest step: 0.5 gives 127.5, which becomes 128 and is written as "80". The clamp
// keeps the result within two hexadecimal digits.
int Channel(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::string ColorSaver::ToText(const Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  const int channels[4] = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  for (int i = 0; i < 4; ++i) {
    out[static_cast<std::size_t>(2 * i)] = kDigits[channels[i] >> 4];
    out[static_cast<std::size_t>(2 * i + 1)] = kDigits[channels[i] & 15];
  }
  return out;
}

bool ColorSaver::ParseHtml(std::string_view text, Color& out) {
  if (text.empty() || text.front() != '#') return false;
  text.remove_prefix(1);
  const std::size_t n = text.size();
  if (n != 3 && n != 6 && n != 8) return false;
  int digits[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i)
    if ((digits[i] = HexDigit(text[i])) < 0) return false;
  // Alpha starts at 1, so the forms without an alpha pair come out opaque.
  float channels[4] = {1, 1, 1, 1};
  if (n == 3) {
    // "#F80" is "#FF8800": each digit stands for itself twice.
    for (int i = 0; i < 3; ++i) channels[i] = static_cast<float>(digits[i] * 17) / 255.0f;
  } else {
    // Two digits make a channel: "80" is 8 * 16 + 0 = 128, read back as 128/255.
    for (std::size_t i = 0; i < n / 2; ++i)
      channels[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

void ColorSaver::SaveColor(std::string_view key, const Color& color) {
  KeyValueStore& store = GameData::Store();
  store.SetString(key, ToText(color));
  store.Save();
}

Color ColorSaver::LoadColor(std::string_view key) {
  const KeyValueStore& store = GameData::Store();
  if (!store.HasKey(key)) {
    LogWarn("stored colour '{}' was not found; using white", key);
    return Color::White();
  }
  const std::string text = store.GetString(key);
  Color c;
  if (ParseHtml("#" + text, c)) return c;
  LogWarn("stored colour '{}' holds '{}', which is not a colour (RRGGBBAA); using white", key, text);
  return Color::White();
}

}  // namespace dd::game
