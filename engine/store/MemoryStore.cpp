/*
 * Answers every call from one StoredValueMap in memory, so no write has a disk step that could
 * fail, and setters and deletes report true.
 */
#include "engine/store/MemoryStore.h"

namespace dd {

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t fallback) const {
  return values_.GetInt(key, fallback);
}

float MemoryStore::GetFloat(std::string_view key, float fallback) const {
  return values_.GetFloat(key, fallback);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) const {
  return values_.GetString(key, fallback);
}

bool MemoryStore::SetInt(std::string_view key, std::int32_t value) {
  values_.SetInt(key, value);
  ++changes_;
  return true;
}

bool MemoryStore::SetFloat(std::string_view key, float value) {
  values_.SetFloat(key, value);
  ++changes_;
  return true;
}

bool MemoryStore::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  ++changes_;
  return true;
}

bool MemoryStore::DeleteKey(std::string_view key) {
  values_.Erase(key);
  // Counted even when the key was absent: the count follows calls, not differences, as it does for
  // a setter that stores the same value again.
  ++changes_;
  return true;
}

bool MemoryStore::DeleteAll() {
  values_.Clear();
  ++changes_;
  return true;
}

bool MemoryStore::Save() {
  // Leaves the change count alone, since no key or value changes.
  values_.ReserveNewKeys();
  return true;
}

}  // namespace dd
