// A copy of the game's content with one level file broken: the validator names the file, the
// object and the field, and the game itself reports the break when it loads the level and goes
// on running instead of stopping.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/ContentDiagnostics.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/registry.h"
#include "game/sim/ScenarioRunner.h"
#include "game/sim/ScenarioScript.h"

namespace dd::game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BrokenLevel {
  const char* name;
  // Takes the authored level and returns the broken text.
  std::string (*breakIt)(const std::string& authored);
  const char* object;   // what the validator names; empty for the whole file
  const char* field;
  const char* message;  // part of the validator's message, and of a warning at run time
};

json Parsed(const std::string& text) { return json::parse(text); }

const BrokenLevel kCases[] = {
    {"malformed JSON", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "", "",
     "is not valid JSON"},
    {"a reference to an object the level lacks",
     [](const std::string& t) {
       json j = Parsed(t);
       j["components"][0]["Items"][0] = {{"ref", "Pickups/NoSuchDress"}};
       return j.dump(2);
     },
     "Level_1", "Level.Items[0]", "no object at 'Pickups/NoSuchDress'"},
    {"a text where a number belongs",
     [](const std::string& t) {
       json j = Parsed(t);
       j["components"][0]["PassingScore"] = "sixty";
       return j.dump(2);
     },
     "Level_1", "Level.PassingScore", "expected an integer, got a string"},
    {"a nested template that does not exist",
     [](const std::string& t) {
       json j = Parsed(t);
       j["children"].push_back({{"template", "track/no_such_gate"}, {"position", {0, 0, 20}}});
       return j.dump(2);
     },
     "Level_1", "template", "template 'track/no_such_gate' not found"},
    {"an enumeration member that does not exist",
     [](const std::string& t) {
       json j = Parsed(t);
       j["components"][0]["LevelPlayerType"] = "Robot";
       return j.dump(2);
     },
     "Level_1", "Level.LevelPlayerType", "'Robot' is not one of"},
};

class BrokenContentFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The validator knows the game's components only once they are registered (a game started
    // earlier in the same process would have done it).
    RegisterGameTypes(TypeRegistry::Global());
    std::string tmpl = (fs::temp_directory_path() / "dolldash-content-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = fs::path(tmpl) / "content";
    fs::copy(fs::path(DD_SOURCE_DIR) / "content", root_, fs::copy_options::recursive);
    std::ifstream in(root_ / "levels/level_1.json");
    std::stringstream s;
    s << in.rdbuf();
    authored_ = s.str();
  }
  void TearDown() override {
    ResourceLibrary::Global().SetRoot(ResourceLibrary::DefaultRoot());
    fs::remove_all(root_.parent_path());
  }
  void Break(const BrokenLevel& c) {
    std::ofstream(root_ / "levels/level_1.json", std::ios::trunc) << c.breakIt(authored_);
  }

  fs::path root_;
  std::string authored_;
};

TEST_F(BrokenContentFiles, TheValidatorNamesTheFileObjectAndField) {
  for (const BrokenLevel& c : kCases) {
    SCOPED_TRACE(c.name);
    Break(c);
    ContentValidator validator(root_);
    ContentDiagnostics diag(false);
    validator.ValidateFile("levels/level_1", diag);
    bool found = false;
    std::string all;
    for (const ContentIssue& i : diag.issues()) {
      all += "\n  " + i.ToString();
      found = found || (i.file == "levels/level_1.json" && i.object == c.object && i.field == c.field &&
                        i.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "issues:" << all;
  }
}

TEST_F(BrokenContentFiles, TheGameReportsTheBrokenLevelAndRunsOn) {
  const json script = json::parse(R"({
    "seed": 3, "device": "1080x1920@4096", "services": {"online": true},
    "steps": [
      {"until": {"scene": 1}, "timeout": 20},
      {"wait": 0.5},
      {"click": "BUTTON_Play"},
      {"wait": 5},
      {"expect": {"scene": 1}}
    ]})");
  for (const BrokenLevel& c : kCases) {
    SCOPED_TRACE(c.name);
    Break(c);
    ResourceLibrary::Global().SetRoot(root_);
    LogCapture logs;
    ScenarioOptions options;
    options.fresh = true;
    const ScenarioResult result = ScenarioRunner().Run(ParseScenario(script, "broken-level.json"), options);
    std::ostringstream summary;
    result.PrintSummary(summary);
    std::string warnings;
    for (const auto& e : logs.Entries())
      if (e.level >= LogLevel::Warn) warnings += "\n    " + e.text;
    EXPECT_TRUE(result.passed) << summary.str() << "warnings:" << warnings;
    EXPECT_GT(logs.Count(LogLevel::Warn, "level_1"), 0) << "no warning names the file; warnings:" << warnings;
  }
}

}  // namespace
}  // namespace dd::game
