// Advert settings JSON: settings that read write JSON that reads to the same settings.
#include <string>

#include "FuzzSupport.h"
#include "game/monetisation/AdsRemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = dd::fuzz::AsText(data, size);
  // Refused before parsing: more than 64 KiB, or nesting deeper than 64 levels. 64 opening
  // brackets in a row pass, 65 do not.
  if (size > dd::fuzz::kMaxInputBytes || dd::fuzz::TooDeep(text)) return 0;
  dd::fuzz::QuietLogs();
  auto settings = dd::game::AdsRemoteSettings::FromJson(text, "fuzz");
  if (!settings) return 0;
  const std::string json = settings->ToJson();
  auto again = dd::game::AdsRemoteSettings::FromJson(json, "fuzz");
  if (!again) dd::fuzz::RoundTripFailed("written settings do not read");
  // Compares the two written texts, not the input, so the first write may reorder or normalise
  // what was read.
  if (again->ToJson() != json) dd::fuzz::RoundTripFailed("settings changed on re-read");
  return 0;
}
