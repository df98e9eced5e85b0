#pragma once
// Composite formats as the game writes its diagnostic texts: "{0:0.0} ms ({1:0.} fps)".
//   item      {index[,alignment][:format]}; "{{" and "}}" are literal braces
//   format    a custom numeric pattern: '0' a digit always shown, '#' a digit shown when it
//             counts, one optional '.', text around the pattern copied as it is ("0.0 ms");
//             or F<n> / f<n>, fixed point with n decimals (2 without n); none: shortest text
// Numbers are first taken to 7 significant digits (single-precision arguments) or 15 (double),
// then rounded half away from zero, so 2.5 shows "3" and 16.6666 with "0.0" shows "16.7"; a
// pattern ending in '.' shows no point.
// Parsing happens once; formatting appends into a caller's buffer and, once that buffer is big
// enough, allocates nothing.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dd::game {

class CompositeFormat {
 public:
  // False, with `error` saying what is wrong, for a malformed format; the previous one is kept.
  bool Parse(std::string_view format, std::string* error = nullptr);
  // One more than the highest argument index used (0 when there is none).
  [[nodiscard]] int argumentCount() const { return argumentCount_; }
  // Replaces `out` with the text for `args`; items whose argument is missing are left out.
  void Format(std::string& out, std::span<const float> args) const;
  void Format(std::string& out, std::span<const double> args) const;

  // Appends `value` in the custom pattern or standard format `numberFormat` (empty: shortest text) at
  // `significantDigits` (7 or 15); false when `numberFormat` is no format.
  static bool AppendNumber(std::string& out, double value, std::string_view numberFormat, int significantDigits = 15);

 private:
  struct Number {
    bool shortest = false;  // no format: the shortest text that reads back as the value
    int minInteger = 1;
    int minFraction = 0;
    int maxFraction = 0;
    std::string prefix, suffix;
  };
  struct Piece {
    std::string literal;  // text before the item (or the whole piece when arg < 0)
    int arg = -1;
    int alignment = 0;  // > 0 right-aligned in that width, < 0 left-aligned
    Number number;
  };

  static bool ParseNumber(std::string_view numberFormat, Number& out);
  static void AppendFormatted(std::string& out, double value, const Number& n, int significantDigits);
  template <class T>
  void FormatAll(std::string& out, std::span<const T> args, int significantDigits) const;

  std::vector<Piece> pieces_;
  int argumentCount_ = 0;
};

}  // namespace dd::game
