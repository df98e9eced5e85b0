#pragma once
// Stored settings that live only as long as the object: for tests and for runs that must leave
// nothing behind.
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoredValueMap.h"

namespace dd {

class MemoryStore final : public KeyValueStore {
 public:
  [[nodiscard]] bool HasKey(std::string_view key) const override { return values_.Contains(key); }
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view fallback = {}) const override;

  bool SetInt(std::string_view key, std::int32_t value) override;
  bool SetFloat(std::string_view key, float value) override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  // Nothing to write; it only makes room again for keys written for the first time.
  bool Save() override;

  [[nodiscard]] std::vector<StoredEntry> Entries() const override { return values_.Entries(); }
  [[nodiscard]] std::uint64_t ChangeCount() const override { return changes_; }

 private:
  StoredValueMap values_;
  std::uint64_t changes_ = 0;
};

}  // namespace dd
