// Colour text: whatever parses writes back as RRGGBBAA text that parses to the same colour.
#include <string>

#include "FuzzSupport.h"
#include "game/appearance/ColorSaver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256) return 0;
  dd::fuzz::QuietLogs();
  dd::Color c{};
  if (!dd::game::ColorSaver::ParseHtml(dd::fuzz::AsText(data, size), c)) return 0;
  const std::string text = dd::game::ColorSaver::ToText(c);
  dd::Color again{};
  if (!dd::game::ColorSaver::ParseHtml("#" + text, again)) dd::fuzz::RoundTripFailed("written colour does not parse");
  if (dd::game::ColorSaver::ToText(again) != text) dd::fuzz::RoundTripFailed("colour changed on re-read");
  return 0;
}
