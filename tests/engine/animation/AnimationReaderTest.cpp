// Broken controllers and clips: each problem is reported with the place in the file, and the
// rest of the controller still loads with a safe default in place of the broken part.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

// A good controller with one part replaced by `patch` (a JSON member list spliced in last).
std::string With(const std::string& patch) {
  // The patch lands after the closing bracket of "states", so it must start with a comma. Idle is
  // state 0 and Run state 1; only the trigger "Walk" and the float "Speed" are declared, so a
  // condition on any other name is a bad reference.
  return R"({"defaultState": "Idle",
    "parameters": [{"name": "Walk", "type": "trigger"}, {"name": "Speed", "type": "float"}],
    "states": [{"name": "Idle", "clip": )" +
         HoldClip("Arm", 0) + R"(}, {"name": "Run", "clip": )" + HoldClip("Arm", 30) + "}]" +
         patch + "}";
}

// One broken controller with the report it must cause and a check on what was loaded in spite of
// it.
struct Case {
  const char* name;
  std::string text;
  const char* where;  // the place the report names
  AnimationReader::Problem kind;
  std::function<bool(const AnimatorController&)> outcome;
};

// Table-driven: each text is read with a collecting reporter, then both the report and the
// resulting controller are checked. A new kind of problem needs only a new row.
TEST(AnimationReader, ReportsEachProblemWhereItIsAndLoadsTheRest) {
  using P = AnimationReader::Problem;
  auto noTransition = [](const AnimatorController& c) { return c.transitions.empty(); };
  // Rows about transitions patch the good controller, so the patch is the only thing wrong with
  // it. The others spell out a whole controller, since they break states, clips or the default
  // state. Places count from zero: the unreadable key is the second of three, so the report names
  // rotation[1] and two keys remain on the curve.
  const Case cases[] = {
      {"a transition to a missing state is dropped",
       With(
           R"(, "transitions": [{"from": "AnyState", "to": "Jump", "conditions": [{"trigger": "Walk"}]}])"),
       "transitions[0]", P::BadReference, noTransition},
      {"an undeclared parameter drops its transition",
       With(
           R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"trigger": "Run"}]}])"),
       "transitions[0].conditions[0]", P::BadReference, noTransition},
      {"a float is not compared for equality",
       With(
           R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"float": "Speed", "equals": 1}]}])"),
       "transitions[0].conditions[0]", P::BadValue, noTransition},
      {"an any-state transition needs a condition",
       With(R"(, "transitions": [{"from": "AnyState", "to": "Run", "exitTime": 1}])"),
       "transitions[0]", P::BadValue, noTransition},
      {"a misspelt key is named",
       With(R"(, "transitions": [{"from": "Idle", "to": "Run", "exittime": 1}])"), "transitions[0]",
       P::UnknownKey,
       [](const AnimatorController& c) {
         // The misspelt key leaves the transition with neither a condition nor an exit time, yet
         // it is kept, with hasExitTime set. The size is tested first so that the index is valid.
         return c.transitions.size() == 1 && c.transitions[0].hasExitTime;  // waits for the end
       }},
      {"an unknown default state starts in the first",
       R"({"defaultState": "Nap", "states": [{"name": "Idle"}, {"name": "Run"}]})", "defaultState",
       P::BadReference, [](const AnimatorController& c) { return c.defaultState == 0; }},
      {"a clip that cannot be loaded leaves its state at rest",
       R"({"states": [{"name": "Idle", "clip": "animation/nowhere"}]})", "states[0].clip",
       P::MissingClip, [](const AnimatorController& c) { return c.states[0].motions.empty(); }},
      {"a bad key is skipped, the others kept",
       R"({"states": [{"name": "Idle", "clip": {"duration": 1, "tracks": [
           {"bone": "Arm", "rotation": [[0, 0, 0, 0], [0.5, "up", 0, 0], [1, 10, 0, 0]]}]}}]})",
       "states[0].clip.tracks[0].rotation[1]", P::BadValue,
       [](const AnimatorController& c) { return c.clips[0]->tracks[0].x.length() == 2; }},
      {"scale is never animated",
       R"({"states": [{"name": "Idle", "clip": {"tracks": [{"bone": "Arm", "scale": [[0, 2, 2, 2]]}]}}]})",
       "states[0].clip.tracks[0]", P::BadValue,
       [](const AnimatorController& c) { return c.clips[0]->tracks.empty(); }},
      {"a non-positive duration becomes a second",
       R"({"states": [{"name": "Idle", "clip": {"duration": -2}}]})", "states[0].clip.duration",
       P::BadValue, [](const AnimatorController& c) { return c.clips[0]->duration == 1.0f; }},
      {"two states of one name keep the first",
       R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "states[1]", P::BadValue,
       [](const AnimatorController& c) { return c.states.size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each row, so a report from one case cannot satisfy the next.
    std::vector<std::pair<P, std::string>> reports;
    const AnimationReader::Reporter report = [&](P kind, const std::string& where,
                                                 const std::string&) {
      reports.emplace_back(kind, where);
    };
    // With exceptions turned off, bad JSON comes back as a discarded value. The assertion then
    // shows the text of a mistyped row instead of blaming the reader.
    auto j = nlohmann::ordered_json::parse(c.text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << c.text;
    // The clip loader passed here returns null for every path, which is how "animation/nowhere"
    // fails without touching the disk. Clips written inline do not depend on it.
    auto controller = AnimationReader::ReadController(
        j, "test.json", [](const std::string&) { return std::shared_ptr<const AnimationClip>(); },
        &report);
    ASSERT_TRUE(controller);
    // Kind and place must match in the same report. Further reports are tolerated, so a row does
    // not fail when one mistake leads to a second complaint.
    const bool named = std::any_of(reports.begin(), reports.end(), [&](const auto& r) {
      return r.first == c.kind && r.second == c.where;
    });
    EXPECT_TRUE(named) << "first report: " << (reports.empty() ? "none" : reports.front().second);
    EXPECT_TRUE(c.outcome(*controller));
  }
}

// A null reporter sends problems to the log, where the file name comes before the place. The two
// texts show the two grades: a bad value is a warning and the controller still loads, while text
// that is not JSON is an error and gives no controller.
TEST(AnimationReader, WithoutAReporterProblemsAreLoggedWithTheFile) {
  LogCapture logs;
  EXPECT_TRUE(AnimationReader::ReadControllerText(R"({"states": [{"name": "Idle", "speed": -1}]})",
                                                  "animation/doll/bad", nullptr));
  EXPECT_EQ(logs.Count(LogLevel::Warn, "animation/doll/bad: states[0].speed"), 1);
  EXPECT_FALSE(AnimationReader::ReadControllerText("{not json", "animation/doll/worse", nullptr));
  EXPECT_EQ(logs.Count(LogLevel::Error, "animation/doll/worse"), 1);
}

}  // namespace
}  // namespace dd::test
