#pragma once
// A store that passes every call to another one: the base of stores that stand in front of the
// game's own to watch or account for some of its writes, overriding only those.
#include "engine/store/KeyValueStore.h"

namespace dd {

class ForwardingStore : public KeyValueStore {
 public:
  explicit ForwardingStore(KeyValueStore& inner) : inner_(inner) {}

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override {
    return inner_.GetInt(key, fallback);
  }
  [[nodiscard]] float GetFloat(std::string_view key, float fallback) const override {
    return inner_.GetFloat(key, fallback);
  }
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view fallback) const override {
    return inner_.GetString(key, fallback);
  }
  bool SetInt(std::string_view key, std::int32_t value) override { return inner_.SetInt(key, value); }
  bool SetFloat(std::string_view key, float value) override { return inner_.SetFloat(key, value); }
  bool SetString(std::string_view key, std::string_view value) override {
    return inner_.SetString(key, value);
  }
  bool DeleteKey(std::string_view key) override { return inner_.DeleteKey(key); }
  bool DeleteAll() override { return inner_.DeleteAll(); }
  bool Save() override { return inner_.Save(); }
  [[nodiscard]] std::vector<StoredEntry> Entries() const override { return inner_.Entries(); }
  [[nodiscard]] std::uint64_t ChangeCount() const override { return inner_.ChangeCount(); }

 protected:
  KeyValueStore& inner_;
};

}  // namespace dd
