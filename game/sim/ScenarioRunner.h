#pragma once
// Runs a scenario script against the whole game headless and reports every step and every
// expectation. `dolldash sim` is a thin shell around this.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/sim/ScenarioScript.h"

namespace dd::game {

class GameApp;

struct ScenarioOptions {
  std::filesystem::path dataDir;  // empty: a fresh temporary folder
  bool fresh = false;             // an empty store in memory instead of the data folder's
  std::optional<std::uint64_t> seed;
  std::optional<std::string> device;
  std::optional<std::filesystem::path> servicesFile;
  float frameTime = 1.0f / 60.0f;
  // Runs one frame in place of GameApp::Frame, for a caller that shows the run (the window's
  // scripted picture); answering false ends the run after that frame, the steps left not run.
  std::function<bool(GameApp& app, float dt)> frame;
};

struct StepRecord {
  int index = 0;
  std::string kind;
  double time = 0.0;  // game seconds when the step ended
  bool ok = true;
  std::string message;
};

struct ExpectationRecord {
  int step = 0;
  std::string query;
  nlohmann::json expected;
  nlohmann::json actual;
  bool ok = false;
};

struct ScenarioResult {
  std::string script;
  bool passed = false;
  std::vector<StepRecord> steps;
  std::vector<ExpectationRecord> expectations;
  nlohmann::json analytics = nlohmann::json::array();
  nlohmann::json store = nlohmann::json::object();
  double gameSeconds = 0.0;

  [[nodiscard]] nlohmann::json ToJson() const;
  void PrintSummary(std::ostream& out) const;
};

class ScenarioRunner {
 public:
  // The autoplay bot: switches steering of `app` to the bot (on) or back (off); false when the
  // game has none.
  using AutoplayFn = std::function<bool(GameApp& app, bool on)>;
  static void SetAutoplay(AutoplayFn fn);

  [[nodiscard]] ScenarioResult Run(const ScenarioScript& script, const ScenarioOptions& options);

  // The value a query reads now, or an error text in `error`.
  static nlohmann::json Query(GameApp& app, const std::string& query, std::string& error);
  // Whether an actual value meets an expected one (numbers within 1e-4).
  static bool Matches(const nlohmann::json& expected, const nlohmann::json& actual);
};

}  // namespace dd::game
