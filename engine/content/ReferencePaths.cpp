/*
 * Numbers the relative reference paths of a JSON document and the lists made only of them, so that
 * both can be looked up by address. Collect gathers pointers to the strings and arrays, Seal turns
 * them into two open hash tables, and Find and FindList probe those. The tables hold addresses
 * inside the document, so it must stay alive and unmoved for as long as they are used.
 */
#include "engine/content/ReferencePaths.h"

#include <map>
#include <unordered_map>

#include "engine/content/RefScope.h"

namespace dd {

bool ReferencePaths::IsPlainList(const Json& array) {
  // The same test as the reader's plain reference: one key, "ref", naming a path of the file.
  if (array.empty()) return false;
  for (const Json& e : array) {
    if (!e.is_object() || e.size() != 1) return false;
    const auto& only = *e.get_ref<const Json::object_t&>().begin();
    if (only.first != "ref" || !only.second.is_string() || only.second.get_ref<const std::string&>().starts_with('/'))
      return false;
  }
  return true;
}

void ReferencePaths::Collect(const Json& value) {
  if (value.is_array()) {
    // The list is still descended into below, because Seal needs the number of every path in it.
    if (IsPlainList(value)) collectedLists_.push_back(&value);
    for (const Json& e : value) Collect(e);
    return;
  }
  if (!value.is_object()) return;
  for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
    if (key == "ref" && v.is_string()) {
      const std::string& path = v.get_ref<const std::string&>();
      if (!path.starts_with('/')) collected_.push_back(&path);
    } else {
      Collect(v);
    }
  }
}

void ReferencePaths::Seal() {
  // At least twice as many slots as entries, so a probe always reaches an empty one. For 20 paths
  // the capacity goes 16, 32, 64.
  std::size_t capacity = 16;
  while (capacity < collected_.size() * 2) capacity *= 2;
  byAddress_.assign(capacity, Slot{});
  const std::size_t mask = capacity - 1;
  std::unordered_map<std::string_view, std::uint32_t, RefScope::PathHash> byText;
  for (const std::string* path : collected_) {
    std::size_t at = AddressHash(path->data()) & mask;
    while (byAddress_[at].text && byAddress_[at].text != path->data()) at = (at + 1) & mask;
    if (byAddress_[at].text) continue;  // the same node collected twice
    // The same text at another address gets the number already given, while each address keeps its
    // own slot.
    const auto [it, added] = byText.emplace(*path, static_cast<std::uint32_t>(count_));
    if (added) ++count_;
    byAddress_[at] = Slot{path->data(), path->size(), it->second};
  }
  collected_.clear();
  collected_.shrink_to_fit();

  capacity = 16;
  while (capacity < collectedLists_.size() * 2) capacity *= 2;
  lists_.assign(capacity, ListSlot{});
  // Keyed by the sequence of path numbers, so order counts: 3, 5 and 5, 3 are different lists.
  std::map<std::vector<std::uint32_t>, std::uint32_t> byPaths;
  std::vector<std::uint32_t> ids;
  for (const Json* array : collectedLists_) {
    std::size_t at = AddressHash(array) & (capacity - 1);
    while (lists_[at].array && lists_[at].array != array) at = (at + 1) & (capacity - 1);
    if (lists_[at].array) continue;  // the same node collected twice
    ids.clear();
    // Relies on the path table filled above, so the paths have to be numbered before the lists.
    for (const Json& e : *array) ids.push_back(Find(e.get_ref<const Json::object_t&>().begin()->second.get_ref<const std::string&>()));
    const auto [it, added] = byPaths.emplace(ids, static_cast<std::uint32_t>(listCount_));
    if (added) ++listCount_;
    lists_[at] = ListSlot{array, it->second};
  }
  collectedLists_.clear();
  collectedLists_.shrink_to_fit();
}

// Aligned addresses agree in their low bits, which the mask would use directly; mixing in the
// higher bits spreads them over the table.
std::size_t ReferencePaths::AddressHash(const void* address) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Compares address and length, never characters: an equal text stored elsewhere yields kNone. So
// does any lookup before Seal, when the table is still empty.
std::uint32_t ReferencePaths::Find(std::string_view text) const {
  if (byAddress_.empty()) return kNone;
  const std::size_t mask = byAddress_.size() - 1;
  for (std::size_t at = AddressHash(text.data()) & mask;; at = (at + 1) & mask) {
    const Slot& s = byAddress_[at];
    if (!s.text) return kNone;
    if (s.text == text.data() && s.size == text.size()) return s.id;
  }
}

std::uint32_t ReferencePaths::FindList(const Json* array) const {
  if (lists_.empty()) return kNone;
  const std::size_t mask = lists_.size() - 1;
  for (std::size_t at = AddressHash(array) & mask;; at = (at + 1) & mask) {
    const ListSlot& s = lists_[at];
    if (!s.array) return kNone;
    if (s.array == array) return s.id;
  }
}

}  // namespace dd
