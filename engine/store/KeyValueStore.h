#pragma once
// The stored settings: a persistent map from text keys to an int, a float or a string. Reads
// answer from memory; each write is made durable at once by the store behind it. Main thread
// only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/StoredValue.h"

namespace dd {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;

  // Each getter returns `fallback` when the key is absent or holds another type.
  [[nodiscard]] virtual std::int32_t GetInt(std::string_view key,
                                            std::int32_t fallback = 0) const = 0;
  [[nodiscard]] virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  [[nodiscard]] virtual std::string GetString(std::string_view key,
                                              std::string_view fallback = {}) const = 0;

  // Each change is visible to reads at once, whatever happens on disk. It returns false when it
  // could not be made durable (the reason is logged); the store keeps trying on later writes and
  // on Save.
  virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
  virtual bool SetFloat(std::string_view key, float value) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;

  // Brings the file fully up to date; called when the application loses focus and at quit.
  virtual bool Save() = 0;

  // Every key with its type and value, sorted by key: for the settings viewer and test reports.
  [[nodiscard]] virtual std::vector<StoredEntry> Entries() const = 0;
  // Grows by one on every set or delete call, so a test can see that something was written.
  [[nodiscard]] virtual std::uint64_t ChangeCount() const = 0;
};

}  // namespace dd
