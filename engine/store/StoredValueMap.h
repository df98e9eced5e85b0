#pragma once
// The in-memory copy of the stored settings that every read answers from: one hash lookup, no
// allocation. Both stores keep one; only the SQLite store also writes it through to disk.
//
// A key written for the first time takes one of a few entries made ahead, with room for its text
// and a place in the table already counted, so a fresh install's first settings (the consent
// flags, the version seen) allocate nothing in play. The stores make that room again when they
// open and when they save, both outside play; past it a new key simply allocates.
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
  // Enough for every key a first run writes between two saves; an entry costs about 150 bytes.
  static constexpr std::size_t kSpareEntries = 48;
  // Key text up to this long fits an entry made ahead; a longer key allocates its text.
  static constexpr std::size_t kSpareKeyRoom = 48;

  StoredValueMap();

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

  // Makes the entries for new keys up to kSpareEntries again. It allocates only for what was
  // used since, so it is cheap to call at every save.
  void ReserveNewKeys();
  // Entries made ahead and not yet taken by a key.
  [[nodiscard]] std::size_t SpareEntries() const { return spares_.size(); }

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
  using Table = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

  StoredValue& Slot(std::string_view key);

  Table values_;
  // Detached table nodes whose key strings already have kSpareKeyRoom of capacity.
  std::vector<Table::node_type> spares_;
};

}  // namespace dd
