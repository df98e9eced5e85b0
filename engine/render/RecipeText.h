#pragma once
// Procedural assets are named by recipe paths: "mesh:cone?height=1.2&bottom=0.5&top=0.1". The
// part before ':' is the scheme, then the kind, then key=value pairs joined by '&'. Readers take
// each value by key with a default; a value that does not parse, and a key no reader asked for,
// are warned about naming the whole recipe, so a typo in content shows up instead of quietly
// giving a default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace dd {

class RecipeText {
 public:
  // Null (with a warning) when `text` does not start with "<scheme>:" or has no kind.
  static std::optional<RecipeText> Parse(std::string_view text, std::string_view scheme);

  [[nodiscard]] const std::string& kind() const { return kind_; }
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] bool Has(std::string_view key) const;

  float Float(std::string_view key, float fallback);
  int Int(std::string_view key, int fallback);
  bool Bool(std::string_view key, bool fallback);
  // "#RRGGBB", "#RRGGBBAA" or "r,g,b[,a]" with components in 0..1.
  Color ColorValue(std::string_view key, const Color& fallback);
  std::string Text(std::string_view key, std::string_view fallback);

  // Warns about every key that no reader asked for.
  void WarnUnused() const;

 private:
  struct Param {
    std::string key;
    std::string value;
    bool used = false;
  };
  Param* FindParam(std::string_view key);
  void WarnBad(const Param& p, const char* expected) const;

  std::string text_;
  std::string kind_;
  std::vector<Param> params_;
};

// Parses a colour written as "#RRGGBB", "#RRGGBBAA" or "r,g,b[,a]".
bool ParseColorText(std::string_view text, Color& out);

}  // namespace dd
