#pragma once
// A scenario script: presets, then steps that drive the game headless and check what it shows.
// The format is documented in docs/scenario.md; it is an interface, so keep it stable.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dd::game {

// A script that does not parse: names the file, the step and what is wrong.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class StepKind { Wait, Click, Touch, Drag, Joystick, Set, Services, Until, Expect, Autoplay };
const char* StepKindName(StepKind k);

struct ScenarioStep {
  StepKind kind = StepKind::Wait;
  int index = 0;
  double seconds = 0.0;      // wait, drag, joystick
  std::string handler;       // click
  bool down = false;         // touch: down or up
  std::optional<Vec2> at;    // touch: where (top-left origin, screen pixels)
  Vec2 to{0, 0};             // drag target
  Vec2 axes{0, 0};           // joystick
  bool autoplay = false;
  double timeout = 60.0;     // until
  nlohmann::json values;     // set: key -> value; services: switches; until/expect: query -> expected
};

struct StorePreset {
  std::string key;
  enum class Type { Int, Float, String } type = Type::Int;
  int intValue = 0;
  float floatValue = 0;
  std::string text;
};

struct ScenarioScript {
  std::string file;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> device;
  std::vector<StorePreset> store;
  nlohmann::json services;  // switches applied before the first frame
  int startScene = 0;
  std::vector<ScenarioStep> steps;
};

// Parses and checks a whole script; throws ScenarioError naming the file, step and fault.
ScenarioScript ParseScenario(const nlohmann::json& doc, const std::string& file);
ScenarioScript LoadScenarioFile(const std::string& path);
// The query names a step may use, for messages: "store:KEY", "scene", "panel", ...
bool IsKnownQuery(const std::string& query);

}  // namespace dd::game
