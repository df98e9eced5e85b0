/*
 * Maps a stored value to its type tag, the tag to a name, and the value to report text.
 */
#include "engine/store/StoredValue.h"

#include <fmt/format.h>

namespace dd {

// A float is alternative 1, so its tag is 2.
StoredType TypeOf(const StoredValue& value) { return static_cast<StoredType>(value.index() + 1); }

std::string_view TypeName(StoredType type) {
  switch (type) {
    case StoredType::Int:
      return "int";
    case StoredType::Float:
      return "float";
    case StoredType::String:
      return "string";
  }
  return "unknown";
}

std::string FormatStoredValue(const StoredValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return fmt::format("{}", *i);
  if (const auto* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
  const auto& s = std::get<std::string>(value);
  std::string out = "\"";
  for (const char c : s) {
    // Where char is signed, UTF-8 bytes would be negative and pass as control characters;
    // unsigned, they are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      // A newline becomes \x0a.
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace dd
