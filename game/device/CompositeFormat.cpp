/*
 * Formats numbers into text from patterns such as "{0,6:F1} m". Parse splits a pattern once into
 * pieces, each holding the literal text before an item and the item's argument, alignment and
 * number format; Format then walks those pieces for each set of arguments. AppendNumber handles a
 * single number without a composite pattern. Both end in AppendFormatted, which rounds and lays
 * out the decimal digits itself.
 */
#include "game/device/CompositeFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace dd::game {

namespace {

constexpr int kMaxFixedDecimals = 15;
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '.'; }

// The whole text must be a number: "2x" and values too large for int fail. Spaces around it are
// allowed, and a minus sign is accepted, which a negative alignment needs.
bool ParseInt(std::string_view s, int& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Expects a non-empty format, which both callers ensure. `out` is written only on success.
bool CompositeFormat::ParseNumber(std::string_view numberFormat, Number& out) {
  Number n;
  if ((numberFormat.front() == 'F' || numberFormat.front() == 'f') &&
      numberFormat.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    int decimals = 2;
    if (numberFormat.size() > 1 && (!ParseInt(numberFormat.substr(1), decimals) || decimals > kMaxFixedDecimals)) return false;
    n.minFraction = n.maxFraction = decimals;
    out = n;
    return true;
  }
  const std::size_t start = numberFormat.find_first_of("0#.");
  if (start == std::string_view::npos) return false;
  std::size_t end = start;
  while (end < numberFormat.size() && IsPlaceholder(numberFormat[end])) ++end;
  const std::string_view pattern = numberFormat.substr(start, end - start);
  n.prefix = std::string(numberFormat.substr(0, start));
  n.suffix = std::string(numberFormat.substr(end));
  // Digits split by text, sections, percentages and quoting are beyond what the game writes.
  if (n.suffix.find_first_of("0#") != std::string::npos) return false;
  if (numberFormat.find_first_of(";%\\'\"") != std::string_view::npos) return false;
  const std::size_t point = pattern.find('.');
  if (point != std::string_view::npos && pattern.find('.', point + 1) != std::string_view::npos) return false;
  if (pattern.find_first_of("0#") == std::string_view::npos) return false;
  const std::string_view integer = pattern.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
  // In "#00.0#" the first 0 of the integer part is at position 1 of 3 digits, so at least 2
  // integer digits are written; the fraction allows 2 digits and keeps at least 1. 7.5 becomes
  // "07.5".
  const std::size_t firstZero = integer.find('0');
  n.minInteger = firstZero == std::string_view::npos ? 0 : static_cast<int>(integer.size() - firstZero);
  n.maxFraction = static_cast<int>(fraction.size());
  const std::size_t lastZero = fraction.rfind('0');
  n.minFraction = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
  out = std::move(n);
  return true;
}

// Works on local pieces and stores them at the end, so a failed parse leaves the former format in
// place. Without an `error` target the message is dropped.
bool CompositeFormat::Parse(std::string_view format, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  std::vector<Piece> pieces;
  int count = 0;
  Piece current;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    const bool doubled = i + 1 < format.size() && format[i + 1] == c;
    if (c == '}') {
      if (!doubled) return fail(fmt::format("'}}' at {} closes no item (write '}}}}' for a brace)", i));
      current.literal += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      current.literal += c;
      ++i;
      continue;
    }
    if (doubled) {
      current.literal += '{';
      i += 2;
      continue;
    }
    // The first closing brace ends the item, so a number format cannot contain one.
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) return fail(fmt::format("the item opened at {} is not closed", i));
    const std::string_view item = format.substr(i + 1, close - i - 1);
    const std::size_t colon = item.find(':');
    const std::string_view head = item.substr(0, colon);
    const std::size_t comma = head.find(',');
    if (!ParseInt(head.substr(0, comma), current.arg) || current.arg < 0)
      return fail(fmt::format("'{{{}}}' does not start with an argument number", item));
    if (comma != std::string_view::npos && !ParseInt(head.substr(comma + 1), current.alignment))
      return fail(fmt::format("'{{{}}}' has an alignment that is not a number", item));
    if (colon == std::string_view::npos || colon + 1 == item.size()) {
      current.number.shortest = true;
    } else if (!ParseNumber(item.substr(colon + 1), current.number)) {
      return fail(fmt::format("'{}' in '{{{}}}' is not a number format", item.substr(colon + 1), item));
    }
    // The count follows the highest argument number, so "{2}" alone gives 3.
    count = std::max(count, current.arg + 1);
    pieces.push_back(std::move(current));
    current = Piece{};
    i = close + 1;
  }
  if (!current.literal.empty()) pieces.push_back(std::move(current));
  pieces_ = std::move(pieces);
  argumentCount_ = count;
  return true;
}

void CompositeFormat::AppendFormatted(std::string& out, double value, const Number& n, int significantDigits) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (n.shortest) {
    char text[32];
    // Casting back to float makes 0.1f print as 0.1 instead of the long digits of its widened
    // double.
    const auto r = significantDigits <= kFloatDigits
                       ? std::to_chars(text, text + sizeof text, static_cast<float>(value))
                       : std::to_chars(text, text + sizeof text, value);
    out.append(text, r.ptr);
    return;
  }
  // The significant digits: "d.dddddde+XX".
  significantDigits = std::clamp(significantDigits, 1, kDoubleDigits);
  char sci[40];
  const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                               significantDigits - 1);
  // digits[0] is a spare leading zero that a carry may turn into 1.
  char digits[20];
  int len = 0;
  digits[len++] = '0';
  const char* p = sci;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') digits[len++] = *p;
    ++p;
  }
  int exponent = 0;
  // from_chars rejects a leading plus, so it is stepped over; a minus is kept.
  if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent);
  // For 123.4 the exponent is 2 and the digits begin 01234, so 4 of them stand before the point.
  int point = exponent + 2;  // digits of `digits` before the decimal point

  const int keep = point + n.maxFraction;
  if (keep < len) {
    // Below 0, even the first digit lies past the last decimal written, so the value rounds to
    // zero; digits[keep] would be out of range.
    if (keep < 0) {
      len = 0;
    } else {
      const bool up = digits[keep] >= '5';  // half away from zero
      len = keep;
      // The carry runs left through nines: 9.996 with two decimals is cut to the digits 0999,
      // which become 1000 and are written as 10.00.
      for (int i = len - 1; up && i >= 0; --i) {
        if (digits[i] == '9') {
          digits[i] = '0';
        } else {
          ++digits[i];
          break;
        }
      }
    }
  }
  // Positions outside the known digits read as 0, so with 7 significant digits 12345678901 is
  // written as 12345680000.
  auto digitAt = [&](int pos) { return pos >= 0 && pos < len ? digits[pos] : '0'; };

  // For 0.5 this skips the leading zero too, so minInteger decides between "0.5" and ".5".
  int firstInteger = 0;  // skip leading zeros of the integer part
  while (firstInteger < point && digitAt(firstInteger) == '0') ++firstInteger;
  int fractionDigits = n.maxFraction;
  while (fractionDigits > n.minFraction && digitAt(point + fractionDigits - 1) == '0') --fractionDigits;
  bool zero = true;
  for (int i = 0; i < len; ++i) zero = zero && digits[i] == '0';

  // A value that rounded to zero gets no minus, so -0.001 under "0.00" gives 0.00. The sign goes
  // before the prefix: -2 under "$0.0" gives -$2.0.
  if (value < 0 && !zero) out += '-';
  out += n.prefix;
  const int integerDigits = std::max(point - firstInteger, 0);
  if (integerDigits < n.minInteger) out.append(static_cast<std::size_t>(n.minInteger - integerDigits), '0');
  for (int i = firstInteger; i < point; ++i) out += digitAt(i);
  if (fractionDigits > 0) {
    out += '.';
    for (int i = 0; i < fractionDigits; ++i) out += digitAt(point + i);
  }
  out += n.suffix;
}

// Appends to `out`, whereas Format replaces its content. A format that cannot be parsed returns
// false with `out` unchanged.
bool CompositeFormat::AppendNumber(std::string& out, double value, std::string_view numberFormat, int significantDigits) {
  Number n;
  if (numberFormat.empty()) n.shortest = true;
  else if (!ParseNumber(numberFormat, n)) return false;
  AppendFormatted(out, value, n, significantDigits);
  return true;
}

void CompositeFormat::Format(std::string& out, std::span<const float> args) const {
  FormatAll(out, args, kFloatDigits);
}

void CompositeFormat::Format(std::string& out, std::span<const double> args) const {
  FormatAll(out, args, kDoubleDigits);
}

template <class T>
void CompositeFormat::FormatAll(std::string& out, std::span<const T> args, int significantDigits) const {
  out.clear();
  for (const Piece& piece : pieces_) {
    out += piece.literal;
    // An item whose argument was not passed keeps its literal text but gets neither number nor
    // padding.
    if (piece.arg < 0 || static_cast<std::size_t>(piece.arg) >= args.size()) continue;
    const std::size_t start = out.size();
    AppendFormatted(out, static_cast<double>(args[static_cast<std::size_t>(piece.arg)]), piece.number, significantDigits);
    const std::size_t width = out.size() - start;
    // A positive alignment pads on the left, a negative one on the right: 12.34 under "{0,6:F1}"
    // is 12.3 with two spaces before it. Longer text is not cut.
    const std::size_t wanted = static_cast<std::size_t>(std::abs(piece.alignment));
    if (width >= wanted) continue;
    if (piece.alignment > 0) out.insert(start, wanted - width, ' ');
    else out.append(wanted - width, ' ');
  }
}

}  // namespace dd::game
