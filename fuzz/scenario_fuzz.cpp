// Scenario scripts: any JSON either parses into a script or is refused with a ScenarioError.
#include "FuzzSupport.h"
#include "game/sim/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = dd::fuzz::AsText(data, size);
  if (size > dd::fuzz::kMaxInputBytes || dd::fuzz::TooDeep(text)) return 0;
  dd::fuzz::QuietLogs();
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  try {
    const dd::game::ScenarioScript script = dd::game::ParseScenario(doc, "fuzz.json");
    (void)script;
  } catch (const dd::game::ScenarioError&) {
  }
  return 0;
}
