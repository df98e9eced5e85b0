#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "game/sim/ScenarioRunner.h"
#include "game/sim/ScenarioScript.h"

namespace dd::game {
namespace {

// The headless flow scripts of the idle scene, as `dolldash sim` runs them.
TEST(IdleScenarioTest, WalkIntoAZoneAndBuyIt) {
  const auto file = std::filesystem::path(DD_SOURCE_DIR) / "tests/scenarios/idle_buy.json";
  LogCapture logs;
  const ScenarioScript script = LoadScenarioFile(file.string());
  ScenarioOptions options;
  options.fresh = true;
  const ScenarioResult result = ScenarioRunner().Run(script, options);
  std::ostringstream report;
  result.PrintSummary(report);
  EXPECT_TRUE(result.passed) << report.str();
}

}  // namespace
}  // namespace dd::game
