/*
 * Checks the scripted game scenarios from both ends: the parsing of a JSON script into presets and
 * steps, and the running of the parsed script to a result. The parsing tests need no game; the
 * runner test passes the parsed script to ScenarioRunner and reads the expectations, step results,
 * store and JSON report that come back. The last test pins down how an expected value is compared
 * with an actual one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/sim/ScenarioRunner.h"

namespace dd::game {
namespace {

using nlohmann::json;

// A message has to hold the step's index, counted from 0, and the fault. In the second case the
// wait is step 0 and parses, so the unknown jump is reported as step 1.
TEST(ScenarioScript, MalformedScriptsNameTheStepAndTheFault) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {R"({"steps": [{"wait": -1}]})", "f.json: step 0: wait must be a number of seconds"},
      {R"({"steps": [{"wait": 1}, {"jump": true}]})", "f.json: step 1: unknown step 'jump'"},
      {R"({"steps": [{"until": {"scene": 1}}]})", "step 0: until needs a \"timeout\""},
      {R"({"steps": [{"expect": {"colour": 1}}]})", "step 0: unknown query 'colour'"},
      {R"({"steps": [{"touch": "down"}]})", "step 0: touch \"down\" needs \"at\""},
      {R"({"steps": [{"set": {"Coins": 3}}]})", "step 0: set key 'Coins' must start with store: or field:"},
      {R"({"store": {"Coins": "lots"}, "steps": []})", "store value of 'Coins' must be a number or a text"},
      {R"({"start_scene": 5, "steps": []})", "start_scene must be 0, 1 or 2"},
      {R"({"seed": 1})", "\"steps\" must be an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseScenario(json::parse(c.script), "f.json");
      // Reached only when the parser accepts a bad script. An exception of another type is not
      // caught here and fails the test by itself.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      // A substring is enough, so cases can leave out the file name in front; the first two
      // include it to show that it is there.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ScenarioScript, ParsesPresetsAndSteps) {
  const ScenarioScript s = ParseScenario(json::parse(R"({
      "seed": 7, "store": {"LevelNo": 2, "Volume": 0.5, "Slot_1": "s:abc"},
      "steps": [{"drag": {"to": [650, 1500], "seconds": 0.3}}, {"joystick": [0, 1], "seconds": 2}]})"),
                                         "f.json");
  ASSERT_EQ(s.store.size(), 3u);
  // Looks a preset up by key, so the test does not depend on the order of the store entries. A
  // missing key fails the test but still returns a default preset, so the later checks run.
  auto preset = [&](const std::string& key) {
    for (const StorePreset& p : s.store)
      if (p.key == key) return p;
    ADD_FAILURE() << key;
    return StorePreset{};
  };
  // The type follows from how the number is written: 2 is an Int and 0.5 a Float. A text carries
  // the prefix "s:", which is not part of the stored value.
  EXPECT_EQ(preset("LevelNo").type, StorePreset::Type::Int);
  EXPECT_EQ(preset("Volume").type, StorePreset::Type::Float);
  EXPECT_EQ(preset("Slot_1").text, "abc");
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].kind, StepKind::Drag);
  EXPECT_FLOAT_EQ(s.steps[0].to.x, 650.0f);
  EXPECT_EQ(s.steps[1].kind, StepKind::Joystick);
}

TEST(ScenarioRunner, ReportsExpectationsWithExpectedAndActualAndFailsTheRun) {
  LogCapture quiet;
  const ScenarioScript s = ParseScenario(json::parse(R"({
      "store": {"Coins": 40},
      "steps": [{"until": {"scene": 1}, "timeout": 15},
                {"expect": {"store:Coins": 40, "scene": 1}},
                {"expect": {"store:Coins": 41}},
                {"click": "BUTTON_NoSuchHandler"},
                {"wait": 1}]})"),
                                         "f.json");
  ScenarioOptions o;
  o.fresh = true;
  const ScenarioResult r = ScenarioRunner().Run(s, o);
  EXPECT_FALSE(r.passed);
  // One entry per key, not per step: the first expect has two keys and the second has one, so the
  // wrong Coins value is at index 2. It fails the run but does not stop it, since the click after
  // it still gets a step result.
  ASSERT_EQ(r.expectations.size(), 3u);
  EXPECT_TRUE(r.expectations[0].ok);
  EXPECT_FALSE(r.expectations[2].ok);
  EXPECT_EQ(r.expectations[2].expected, 41);
  EXPECT_EQ(r.expectations[2].actual, 40);
  // The failed click ends the run: the wait after it never ran.
  ASSERT_EQ(r.steps.size(), 4u);
  EXPECT_FALSE(r.steps[3].ok);
  EXPECT_NE(r.steps[3].message.find("BUTTON_NoSuchHandler"), std::string::npos);
  EXPECT_EQ(r.store["Coins"], 40);
  const json report = r.ToJson();
  EXPECT_FALSE(report["passed"].get<bool>());
  EXPECT_EQ(report["expectations"][2]["actual"], 40);
}

TEST(ScenarioRunner, MatchesNumbersWithinATolerance) {
  EXPECT_TRUE(ScenarioRunner::Matches(json(23), json(23.00001)));
  EXPECT_FALSE(ScenarioRunner::Matches(json(23), json(23.01)));
  EXPECT_TRUE(ScenarioRunner::Matches(json::array({"GameData", "x"}), json::array({"GameData", "x"})));
  // The type counts as well: the text "1" does not match the number 1.
  EXPECT_FALSE(ScenarioRunner::Matches(json("1"), json(1)));
}

}  // namespace
}  // namespace dd::game
