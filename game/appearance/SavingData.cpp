/*
 * Writes an outfit record to the key-value store as one line of text and reads it back. The text
 * has four groups separated by '/': categories, item numbers, colours and two flags, with the
 * first three running in parallel, one entry per item. Reading checks the structure and numbers
 * before it changes the outfit's values, so a refused text leaves them as they were. A bad colour
 * alone does not refuse the outfit.
 */
#include "game/appearance/SavingData.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/appearance/ColorSaver.h"
#include "game/core/GameData.h"

namespace dd::game {
namespace {

constexpr const char* kGroupNames[4] = {"categories", "item numbers", "colours", "flags"};

// Splits at `sep`; an empty text has no parts.
void Split(std::string_view text, char sep, std::vector<std::string>& out) {
  out.clear();
  if (text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return;
    start = at + 1;
  }
}

// Accepts a whole number with nothing around it; a minus sign is allowed, so callers check the
// range themselves. A leading plus, a space or a value too large for int fails.
bool ParseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && ptr == end;
}

template <class T>
void AppendJoined(std::string& out, const std::vector<T>& values, auto&& write) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += ',';
    write(values[k]);
  }
}

}  // namespace

void SavingData::Fields(FieldVisitor& f) {
  f("Slot", Slot);
  f("ItemCategory", ItemCategory);
  f("ItemIndex", ItemIndex);
  f("ColorToApply", ColorToApply);
  f("IsOnFire", IsOnFire);
  f("HasToiletRoll", HasToiletRoll);
  f("savingString", savingString);
}

// One store key per slot, so two records with the same slot share one saved outfit.
std::string SavingData::Key() const { return std::string(kKeyPrefix) + std::to_string(Slot); }

// Category 0, item 3 in opaque red, not on fire but with the toilet roll, gives
// "0/3/FF0000FF/0,1". With no items the first three groups are empty and the text is "///0,0",
// which reads back as empty lists.
std::string SavingData::Format() const {
  std::string out;
  AppendJoined(out, ItemCategory, [&](WearableCategory c) { out += std::to_string(static_cast<int>(c)); });
  out += '/';
  AppendJoined(out, ItemIndex, [&](int n) { out += std::to_string(n); });
  out += '/';
  AppendJoined(out, ColorToApply, [&](const Color& c) { out += ColorSaver::ToText(c); });
  out += '/';
  out += IsOnFire ? '1' : '0';
  out += ',';
  out += HasToiletRoll ? '1' : '0';
  return out;
}

// Sets the text in the store without calling the store's own Save.
void SavingData::SaveData() {
  savingString = Format();
  GameData::Store().SetString(Key(), savingString);
}

SavingData::LoadResult SavingData::GetData() {
  const KeyValueStore& store = GameData::Store();
  const std::string key = Key();
  const std::string text = store.GetString(key);
  if (text.empty()) {
    // The store answers its fallback for a value of another type: two fallbacks tell it apart
    // from an empty text, and such a value is reported but left as it is.
    if (store.HasKey(key) && store.GetString(key, "?") == "?") {
      LogWarn("saved outfit '{}' ({}): the stored value is not text; the outfit is not loaded and "
              "the record keeps its values",
              key, path.empty() ? name : path);
      return LoadResult::Malformed;
    }
    return LoadResult::NotSaved;
  }
  return ReadText(text, key);
}

// Checks run from the group count down to single entries, and the first failure is logged and ends
// the read. `where` only labels the warnings. savedStrings and savedSubStrings are working space
// and change even when the text is refused.
SavingData::LoadResult SavingData::ReadText(std::string_view text, std::string_view where) {
  const auto refuse = [&](const std::string& why) {
    LogWarn("saved outfit '{}' ({}): {}; the outfit is not loaded and the record keeps its values "
            "(text '{}')",
            where, path.empty() ? name : path, why, text);
    return LoadResult::Malformed;
  };
  // Empty groups still count as parts here, so "///0,0" splits into four.
  Split(text, '/', savedStrings);
  if (savedStrings.size() != 4)
    return refuse("has " + std::to_string(savedStrings.size()) + " groups separated by '/', not 4");

  std::vector<int> numbers[2];
  for (int g = 0; g < 2; ++g) {
    Split(savedStrings[static_cast<std::size_t>(g)], ',', savedSubStrings);
    for (const std::string& part : savedSubStrings) {
      int v = 0;
      if (!ParseInt(part, v)) return refuse(std::string(kGroupNames[g]) + " entry '" + part + "' is not a whole number");
      numbers[g].push_back(v);
    }
  }
  // The game writes the five categories and item numbers 0 (nothing) and up; anything else did
  // not come from a save.
  for (int c : numbers[0])
    if (c < 0 || c > static_cast<int>(WearableCategory::Shoes))
      return refuse("category " + std::to_string(c) + " is not one of 0 to 4");
  for (int n : numbers[1])
    if (n < 0) return refuse("item number " + std::to_string(n) + " is below 0");
  Split(savedStrings[2], ',', savedSubStrings);
  // Copied because the flags are split into savedSubStrings next, which would overwrite the
  // colours.
  std::vector<std::string> colourTexts = savedSubStrings;
  // Entry k of each list describes the same item, so lists of different lengths cannot be matched
  // up.
  if (numbers[0].size() != numbers[1].size() || numbers[0].size() != colourTexts.size())
    return refuse("has " + std::to_string(numbers[0].size()) + " categories, " +
                  std::to_string(numbers[1].size()) + " item numbers and " +
                  std::to_string(colourTexts.size()) + " colours");
  Split(savedStrings[3], ',', savedSubStrings);
  // Receives the parsed value only so the entry can be checked; the flags are later set from the
  // text.
  int flag = 0;
  if (savedSubStrings.size() != 2) return refuse("flags group has " + std::to_string(savedSubStrings.size()) + " entries, not 2");
  for (const std::string& part : savedSubStrings)
    if (!ParseInt(part, flag)) return refuse("flag '" + part + "' is not a whole number");

  // Everything parsed: only now does the record change.
  savingString = std::string(text);
  ItemCategory.clear();
  for (int c : numbers[0]) ItemCategory.push_back(static_cast<WearableCategory>(c));
  ItemIndex = numbers[1];
  ColorToApply.clear();
  for (const std::string& part : colourTexts) {
    Color c = Color::White();
    // The HTML parser also accepts 3 or 6 digits, so "F80" is read as opaque FF8800 without a
    // warning.
    if (!ColorSaver::ParseHtml("#" + part, c)) {
      LogWarn("saved outfit '{}' ({}): colour '{}' is not RRGGBBAA; reading it as white", where,
              path.empty() ? name : path, part);
      c = Color::White();
    }
    // White is pushed even for an unreadable colour, which keeps the three lists the same length.
    ColorToApply.push_back(c);
  }
  // savedSubStrings still holds the flags from the last split. Any number not written as "0" turns
  // a flag on, so "2" counts as set.
  IsOnFire = savedSubStrings[0] != "0";
  HasToiletRoll = savedSubStrings[1] != "0";
  return LoadResult::Loaded;
}

}  // namespace dd::game
