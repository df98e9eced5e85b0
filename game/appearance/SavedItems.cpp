/*
 * Stores a list of item numbers as comma-separated text under one fixed key and reads it back.
 * Parsing is all or nothing: one bad entry empties the whole list. An empty list is written as
 * empty text, which loads as a list with nothing in it, distinct from no stored value.
 */
#include "game/appearance/SavedItems.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameData.h"

namespace dd::game {

std::string SavedItems::Format(std::span<const int> indices) {
  std::string out;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(indices[k]);
  }
  return out;
}

bool SavedItems::Parse(std::string_view text, std::vector<int>& out) {
  out.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  // The bound includes the end of the text, so a trailing comma as in "0,2," yields an empty last
  // part and is refused.
  while (start <= text.size()) {
    std::size_t at = text.find(',', start);
    if (at == std::string_view::npos) at = text.size();
    const std::string_view part = text.substr(start, at - start);
    int v = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer is compared too;
    // otherwise "2x" would pass as 2.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || v < 0) {
      out.clear();
      return false;
    }
    out.push_back(v);
    start = at + 1;
  }
  return true;
}

void SavedItems::Save(std::span<const int> indices) { GameData::Store().SetString(kKey, Format(indices)); }

bool SavedItems::Load(std::vector<int>& out) {
  out.clear();
  const KeyValueStore& store = GameData::Store();
  if (!store.HasKey(kKey)) return false;
  const std::string text = store.GetString(kKey);
  // A value of another type yields whatever fallback is given, so getting "?" back shows that the
  // stored value is not text.
  if (text.empty() && store.GetString(kKey, "?") == "?") {
    LogWarn("stored '{}' is not text (a list of item numbers like 0,2,5); no saved item is shown", kKey);
    return true;
  }
  if (Parse(text, out)) return true;
  LogWarn("stored '{}' holds '{}', not a list of item numbers like 0,2,5; no saved item is shown", kKey, text);
  return true;
}

}  // namespace dd::game
