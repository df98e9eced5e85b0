#pragma once
// The three kinds of value a stored setting can hold, and the entry the settings viewer and test
// reports list.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace dd {

// The numbers are written to disk as each row's type tag; never renumber them.
enum class StoredType : std::uint8_t { Int = 1, Float = 2, String = 3 };

// Alternatives in the order of StoredType, so index() + 1 is the tag.
using StoredValue = std::variant<std::int32_t, float, std::string>;

struct StoredEntry {
  std::string key;
  StoredValue value;
};

[[nodiscard]] StoredType TypeOf(const StoredValue& value);
[[nodiscard]] std::string_view TypeName(StoredType type);
// The value as a reader would want it in a report: 42, 0.5, "text" (quoted, escapes shown).
[[nodiscard]] std::string FormatStoredValue(const StoredValue& value);

}  // namespace dd
