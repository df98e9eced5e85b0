/*
 * Splits a recipe path into a kind and a list of key=value texts, then converts each value only
 * when a reader asks for it. Parse checks the form of the path and leaves the values alone; the
 * typed readers look a key up through FindParam, which marks it as used, and fall back to the
 * caller's default when it is absent or malformed. WarnUnused reports the keys left unmarked, so
 * it belongs after the last reader.
 */
#include "engine/render/RecipeText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace dd {
namespace {

bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  std::string tmp(s);
  char* end = nullptr;
  const float v = std::strtof(tmp.c_str(), &end);
  // The end check rejects trailing text such as "1.5x", and isfinite rejects "inf", "nan" and
  // overflow. On failure `out` is untouched.
  if (end != tmp.c_str() + tmp.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseColorText(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') {
    const std::string_view hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {1, 1, 1, 1};
    // Two digits make one channel: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, while
    // alpha keeps its preset 1. The size check above guarantees that hex[i + 1] exists.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
  }
  float ch[4] = {1, 1, 1, 1};
  int n = 0;
  std::size_t start = 0;
  // The bound is <= so that an empty part after a trailing comma is still parsed, and fails:
  // "1,0,0," is rejected, as is empty text.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (n >= 4 || !ParseFloat(part, ch[n])) return false;
    ++n;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (n < 3) return false;
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

std::optional<RecipeText> RecipeText::Parse(std::string_view text, std::string_view scheme) {
  // The length test comes first so that text[scheme.size()] is within the string.
  if (text.size() <= scheme.size() || text.substr(0, scheme.size()) != scheme ||
      text[scheme.size()] != ':') {
    LogWarn("recipe '{}': expected a path starting with '{}:'", text, scheme);
    return std::nullopt;
  }
  RecipeText r;
  r.text_ = std::string(text);
  std::string_view rest = text.substr(scheme.size() + 1);
  const std::size_t q = rest.find('?');
  r.kind_ = std::string(rest.substr(0, q));
  if (r.kind_.empty()) {
    LogWarn("recipe '{}': no kind after '{}:'", text, scheme);
    return std::nullopt;
  }
  if (q == std::string_view::npos) return r;
  std::string_view query = rest.substr(q + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Empty pairs, as in "a=1&&b=2", are skipped. A key without '=' is stored with an empty value,
    // which Bool reads as true.
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      Param p;
      p.key = std::string(pair.substr(0, eq));
      if (eq != std::string_view::npos) p.value = std::string(pair.substr(eq + 1));
      r.params_.push_back(std::move(p));
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return r;
}

// Does not mark the key as used; a caller that finds it must still read it, or WarnUnused will
// report it.
bool RecipeText::Has(std::string_view key) const {
  for (const Param& p : params_)
    if (p.key == key) return true;
  return false;
}

RecipeText::Param* RecipeText::FindParam(std::string_view key) {
  // The last of repeated keys wins, as a later override in a written path would be expected to.
  Param* found = nullptr;
  // Goes through the whole list rather than stopping at a match, so that overridden repeats are
  // marked as used too and not reported as unknown.
  for (Param& p : params_)
    if (p.key == key) {
      p.used = true;
      found = &p;
    }
  return found;
}

void RecipeText::WarnBad(const Param& p, const char* expected) const {
  LogWarn("recipe '{}': '{}={}' is not {}; using the default", text_, p.key, p.value, expected);
}

float RecipeText::Float(std::string_view key, float fallback) {
  Param* p = FindParam(key);
  if (!p) return fallback;
  float v = fallback;
  if (!ParseFloat(p->value, v)) {
    WarnBad(*p, "a number");
    return fallback;
  }
  return v;
}

int RecipeText::Int(std::string_view key, int fallback) {
  Param* p = FindParam(key);
  if (!p) return fallback;
  int v = 0;
  const char* b = p->value.data();
  const char* e = b + p->value.size();
  auto [ptr, ec] = std::from_chars(b, e, v);
  // The whole value must be consumed: "12.5" stops at the '.' and is refused, and a number too
  // large for int fails through ec.
  if (ec != std::errc() || ptr != e) {
    WarnBad(*p, "a whole number");
    return fallback;
  }
  return v;
}

bool RecipeText::Bool(std::string_view key, bool fallback) {
  Param* p = FindParam(key);
  if (!p) return fallback;
  if (p->value == "1" || p->value == "true" || p->value.empty()) return true;
  if (p->value == "0" || p->value == "false") return false;
  WarnBad(*p, "true or false");
  return fallback;
}

Color RecipeText::ColorValue(std::string_view key, const Color& fallback) {
  Param* p = FindParam(key);
  if (!p) return fallback;
  Color c;
  if (!ParseColorText(p->value, c)) {
    WarnBad(*p, "a colour (#RRGGBB, #RRGGBBAA or r,g,b,a)");
    return fallback;
  }
  return c;
}

std::string RecipeText::Text(std::string_view key, std::string_view fallback) {
  Param* p = FindParam(key);
  return p ? p->value : std::string(fallback);
}

void RecipeText::WarnUnused() const {
  for (const Param& p : params_)
    if (!p.used) LogWarn("recipe '{}': unknown parameter '{}' ignored", text_, p.key);
}

}  // namespace dd
