// Saved-outfit records: a record that loads writes a text that loads to the same record.
#include <string>

#include "FuzzSupport.h"
#include "game/appearance/SavingData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  dd::fuzz::QuietLogs();
  dd::game::SavingData record;
  if (record.ReadText(dd::fuzz::AsText(data, size), "fuzz") != dd::game::SavingData::LoadResult::Loaded) return 0;
  const std::string text = record.Format();
  dd::game::SavingData again;
  if (again.ReadText(text, "fuzz") != dd::game::SavingData::LoadResult::Loaded)
    dd::fuzz::RoundTripFailed("written outfit does not load");
  if (again.Format() != text) dd::fuzz::RoundTripFailed("outfit changed on re-read");
  return 0;
}
