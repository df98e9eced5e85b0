#pragma once
// The in-memory copy of the stored settings that every read answers from: one hash lookup, no
// allocation. Both stores keep one; only the SQLite store also writes it through to disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store/StoredValue.h"

namespace dd {

class StoredValueMap {
 public:
  [[nodiscard]] const StoredValue* Find(std::string_view key) const;
  [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // A key stored as another type than the one asked for reads as the fallback.
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback) const;

  // Overwrites whatever the key held, whatever its type.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // True when the key was there.
  bool Erase(std::string_view key);
  void Clear() { values_.clear(); }

  [[nodiscard]] std::size_t Size() const { return values_.size(); }
  // Every key with its value, sorted by key so reports are stable.
  [[nodiscard]] std::vector<StoredEntry> Entries() const;

 private:
  // Lets string_view keys look up without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  StoredValue& Slot(std::string_view key);

  std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>> values_;
};

}  // namespace dd
