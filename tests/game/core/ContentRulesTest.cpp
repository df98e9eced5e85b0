/*
 * Runs the content rules twice: on a LevelsManager filled with bad values, to see each fault
 * reported under its name, and on the shipped content, which must give no issues. Both collect
 * their findings in a ContentDiagnostics, and both need the engine and game types registered
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/ComponentValidators.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/core/LevelsManager.h"
#include "game/registry.h"

namespace dd::game {
namespace {

class ContentRulesTest : public testing::Test {
 protected:
  // Runs before each test, so registering the same types again in one process has to be harmless.
  void SetUp() override {
    RegisterEngineTypes();
    RegisterGameTypes(TypeRegistry::Global());
  }
};

TEST_F(ContentRulesTest, ABrokenRunTableIsReportedByName) {
  World world;
  world.BeginBuild();
  auto* levels = world.CreateObject("GameManager")->AddComponent<LevelsManager>();
  world.EndBuild();
  levels->AllLevels = {"levels/level_1", "levels/level_2", "levels/none_such"};
  // The first run starts at 2 and takes 5 levels, reaching 7 in a table of three. The second fits,
  // as 2 + 1 = 3, but repeats index 2.
  levels->randomLevels = {{2, 5}, {2, 1}};
  ContentDiagnostics diag(false);
  ComponentValidators::Run(*levels, diag, "scenes/main.json");
  std::vector<std::string> lines;
  for (const auto& issue : diag.issues()) lines.push_back(issue.ToString());
  const auto has = [&](const std::string& needle) {
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("scenes/main.json: GameManager: LevelsManager.randomLevels: randomLevels[0]: "
                  "index 2 with levelCount 5 reaches past the end"));
  EXPECT_TRUE(has("two different indexes"));
  EXPECT_TRUE(has("AllLevels[2]: no level template at 'levels/none_such'"));
  // Environment was never filled in, so its rule fails too.
  EXPECT_TRUE(has("Environment: needs two entries"));
  EXPECT_EQ(diag.Count(IssueKind::Rule), diag.size());
}

// The shipped content meets every rule the game checks, and every reference resolves.
TEST_F(ContentRulesTest, TheShippedContentPassesTheGamesRules) {
  ContentValidator validator(std::filesystem::path(DD_SOURCE_DIR) / "content");
  ContentDiagnostics diag(false);
  LogCapture logs;
  validator.ValidateAll(diag);
  // Adds one failure for each issue, so a single run lists them all.
  for (const auto& issue : diag.issues()) {
    ADD_FAILURE() << issue.ToString();
  }
}

}  // namespace
}  // namespace dd::game
