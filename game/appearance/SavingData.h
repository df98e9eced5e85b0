#pragma once
// A saved outfit: five worn items with their colours, plus the fire and toilet-paper flags, kept
// as one line of text in the stored settings under "Slot_" + the slot number:
//
//   0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0
//   categories / item numbers (0 = nothing) / colours RRGGBBAA / fire, toilet paper
//
// The record is a shared data asset: until a text is loaded its fields hold the authored values,
// so an authored record is the default outfit of a slot that was never saved.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Color.h"
#include "game/appearance/WearableCategory.h"

namespace dd::game {

struct SavingData : DataAsset {
  static constexpr const char* kAssetType = "SavingData";
  static constexpr std::string_view kKeyPrefix = "Slot_";

  enum class LoadResult {
    Loaded,     // the stored text was read into the fields
    NotSaved,   // nothing is stored under the key: the fields keep their values
    Malformed,  // the stored text does not parse: the fields keep their values (warned)
  };

  int Slot = 0;
  // Parallel arrays: entry k is one worn category, its item number and its colour.
  std::vector<WearableCategory> ItemCategory;
  std::vector<int> ItemIndex;
  std::vector<Color> ColorToApply;
  bool IsOnFire = false;
  bool HasToiletRoll = false;
  // The text last written or read.
  std::string savingString;
  // The groups and the entries of one group while a text is read.
  std::vector<std::string> savedStrings, savedSubStrings;

  void Fields(FieldVisitor& f);

  // "Slot_" + Slot.
  [[nodiscard]] std::string Key() const;
  // The record's text.
  [[nodiscard]] std::string Format() const;
  // Writes the record's text to the stored settings (the store makes it durable).
  void SaveData();
  // Reads the stored text into the fields. The whole text is checked before any field changes:
  // a group or number that does not parse leaves the record exactly as it was, with one warning
  // naming the slot. A colour that does not parse reads as white, with a warning.
  LoadResult GetData();
  // The same for a text given directly; `where` names the text in warnings.
  LoadResult ReadText(std::string_view text, std::string_view where);
};

}  // namespace dd::game
