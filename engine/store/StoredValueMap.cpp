#include "engine/store/StoredValueMap.h"

#include <algorithm>
#include <utility>

namespace dd {

StoredValueMap::StoredValueMap() {
  spares_.reserve(kSpareEntries);
  ReserveNewKeys();
}

const StoredValue* StoredValueMap::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t StoredValueMap::GetInt(std::string_view key, std::int32_t fallback) const {
  const StoredValue* v = Find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : fallback;
}

float StoredValueMap::GetFloat(std::string_view key, float fallback) const {
  const StoredValue* v = Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : fallback;
}

std::string StoredValueMap::GetString(std::string_view key, std::string_view fallback) const {
  const StoredValue* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(fallback);
}

StoredValue& StoredValueMap::Slot(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) return it->second;
  if (spares_.empty()) return values_.emplace(std::string(key), StoredValue{}).first->second;
  Table::node_type node = std::move(spares_.back());
  spares_.pop_back();
  node.key().assign(key);
  node.mapped() = StoredValue{};
  return values_.insert(std::move(node)).position->second;
}

void StoredValueMap::ReserveNewKeys() {
  if (spares_.size() < kSpareEntries) {
    // The nodes are made in a table of their own, so no key of ours can clash with the
    // placeholders; nodes of tables with the same allocator move freely between them.
    Table maker;
    while (spares_.size() < kSpareEntries) {
      std::string room;
      room.reserve(kSpareKeyRoom);
      room.assign(std::to_string(spares_.size()));
      spares_.push_back(maker.extract(maker.emplace(std::move(room), StoredValue{}).first));
    }
  }
  // Buckets for every spare, so taking one never rehashes the table in play. Asked only when
  // short, since asking for fewer than the table has would shrink it.
  const std::size_t room = values_.size() + spares_.size();
  if (static_cast<float>(values_.bucket_count()) * values_.max_load_factor() <
      static_cast<float>(room)) {
    values_.reserve(room);
  }
}

void StoredValueMap::SetInt(std::string_view key, std::int32_t value) { Slot(key) = value; }

void StoredValueMap::SetFloat(std::string_view key, float value) { Slot(key) = value; }

void StoredValueMap::SetString(std::string_view key, std::string_view value) {
  StoredValue& slot = Slot(key);
  // Rewriting a string key reuses its buffer instead of allocating a new one.
  if (auto* s = std::get_if<std::string>(&slot)) {
    s->assign(value);
  } else {
    slot = std::string(value);
  }
}

bool StoredValueMap::Erase(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::vector<StoredEntry> StoredValueMap::Entries() const {
  std::vector<StoredEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  std::sort(out.begin(), out.end(),
            [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace dd
