// Every stored setting the game reads, preset to a value the game could not have written (the
// wrong type, a huge or negative number, garbage text), then the game is started and played: it
// must say plainly which setting was wrong and play on, and a value it only reads stays stored
// as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/sim/ScenarioRunner.h"
#include "game/sim/ScenarioScript.h"

namespace dd::game {
namespace {

using nlohmann::json;

// Where a value is read decides how far the game must be played to read it.
enum class Play {
  Levels,  // from the loading scene, a few levels played by the bot
  Idle,    // the idle scene with its unlock zones, walked by the bot
};

struct BadValue {
  const char* key;
  json value;          // as a scenario presets it: numbers as they are, texts "s:..."
  Play play;
  bool warns;          // the game reads it and names the setting in a warning
  bool kept;           // the value is still stored, unchanged, after the run
};

const json kText = "s:\xff\xfe garbage \x01";
constexpr int kHuge = 2147483647;
constexpr int kMin = -2147483647 - 1;

// Integer settings of the game's progress and options: a text or a fraction is reported and the
// default used; numbers the game cannot use are clamped with a warning. `warns` is false where
// the game does not read the key in these levels before writing it (LastLevelNo waits for the
// authored levels to run out; a consent answer, a customisation pick, a level's reset of the
// doll's fire write theirs first); `kept` is false where the game's own progress rightly
// replaces the value (a completed level, the first run's privacy flag).
std::vector<BadValue> IntegerSettings() {
  struct Key {
    const char* key;
    bool read, kept;
  };
  const Key keys[] = {
      {"LevelNo", true, false},          {"VisibleLevelId", true, false},
      {"LastLevelNo", false, false},     {"LvlsRemaining", true, true},
      {"Coins", true, false},            {"Vibration", true, true},
      {"SoundVolume", true, true},       {"MusicVolume", true, true},
      {"IsRated", false, true},          {"CurrentDollBoxSkin", false, false},
      {"IsDollBoxCustomization", true, false}, {"IsJeweleryCustomization", true, false},
      {"IsPoseCustomization", true, false},    {"UseLogs", true, true},
      {"PrivacyPolicy", true, false},    {"Consent_isEurArea", false, false},
      {"Consent_isPersonalized", true, false}, {"HasRated", true, true},
      {"Rating", true, true},            {"Girl_IsOnFire", false, false},
      {"Girl_HasToiletRolls", false, false},
  };
  std::vector<BadValue> rows;
  for (const Key& k : keys) {
    rows.push_back({k.key, kText, Play::Levels, k.read, k.kept});
    rows.push_back({k.key, 2.5, Play::Levels, k.read, k.kept});
  }
  // Numbers out of the range the game works in.
  rows.push_back({"LevelNo", kHuge, Play::Levels, true, false});
  rows.push_back({"LevelNo", -3, Play::Levels, true, false});
  rows.push_back({"LastLevelNo", kHuge, Play::Levels, false, false});
  rows.push_back({"LvlsRemaining", -4, Play::Levels, false, false});
  rows.push_back({"LvlsRemaining", kHuge, Play::Levels, false, false});
  rows.push_back({"VisibleLevelId", kMin, Play::Levels, false, false});
  rows.push_back({"VisibleLevelId", kHuge, Play::Levels, false, false});
  rows.push_back({"Coins", -50, Play::Levels, true, false});
  rows.push_back({"Coins", kMin, Play::Levels, true, false});
  rows.push_back({"Coins", kHuge, Play::Levels, false, false});
  rows.push_back({"CurrentDollBoxSkin", kHuge, Play::Levels, false, false});
  rows.push_back({"CurrentDollBoxSkin", -1, Play::Levels, false, false});
  return rows;
}

// Texts and per-object keys: outfits, the doll house list, the advert settings, unlock zones.
// Slot_2 is written by a level's save before anything reads it.
std::vector<BadValue> OtherSettings() {
  return {
      {"Slot_1", kText, Play::Levels, true, true},
      {"Slot_1", "s:0,1,2,3,4/1,2,3/FFFFFFFF/1,0", Play::Levels, true, true},
      {"Slot_1", "s:99,-7,2,3,4/2147483647,-5,3,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0",
       Play::Levels, true, true},
      {"Slot_1", 12, Play::Levels, true, true},
      {"Slot_2", kText, Play::Levels, false, false},
      {"SavedItems", kText, Play::Levels, true, true},
      {"SavedItems", "s:0,2147483647,-1", Play::Levels, true, true},
      {"SavedItems", 7, Play::Levels, true, true},
      {"Remote_AdSettings", kText, Play::Levels, true, false},
      {"Remote_AdSettings", "s:{\"NextInterstitialDelay\": -5, \"UseSecondarySDK\": \"yes\"}",
       Play::Levels, true, false},
      {"Remote_AdSettings", "s:[1, 2, 3]", Play::Levels, true, false},
      {"Remote_AdSettings", 3, Play::Levels, true, false},
      {"Zone_Rug_Remaining", kText, Play::Idle, true, false},
      {"Zone_Sofa_Remaining", -40, Play::Idle, true, false},
      {"Zone_Sofa_Remaining", kHuge, Play::Idle, true, false},
      {"Zone_Lamps_Remaining", 2.5, Play::Idle, true, true},
  };
}

json Script(const BadValue& row) {
  // The bot plays from the loading scene on, a few levels from level 9: the doll house of level
  // 10, a rating check, an idle visit with cash to spend, level completions and their payouts.
  json store = {{"VisibleLevelId", 9}, {"LevelNo", 8}, {"Coins", 800}};
  store[row.key] = row.value;
  json steps = json::parse(R"([
    {"until": {"scene": 1}, "timeout": 20},
    {"autoplay": true},
    {"wait": 200}
  ])");
  if (row.play == Play::Idle) steps = json::parse(R"([
    {"wait": 1},
    {"autoplay": true},
    {"wait": 60}
  ])");
  return {{"seed", 3u}, {"device", "1080x1920@4096"}, {"start_scene", row.play == Play::Idle ? 2 : 0},
          {"store", store}, {"services", {{"online", true}}}, {"steps", steps}};
}

// Garbage texts are not UTF-8: shown with replacement characters rather than refused.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Describe(const BadValue& row) { return std::string(row.key) + " = " + Dump(row.value); }

// The warnings and errors the run logged, for a failure message.
std::string Warnings(const LogCapture& logs) {
  std::string out;
  for (const auto& e : logs.Entries())
    if (e.level >= LogLevel::Warn) out += "\n    " + e.text;
  return out;
}

void PlayWith(const BadValue& row) {
  SCOPED_TRACE(Describe(row));
  const ScenarioScript script = ParseScenario(Script(row), "bad-value.json");
  LogCapture logs;
  ScenarioOptions options;
  options.fresh = true;
  const ScenarioResult result = ScenarioRunner().Run(script, options);

  std::ostringstream summary;
  result.PrintSummary(summary);
  EXPECT_TRUE(result.passed) << summary.str() << "warnings:" << Warnings(logs);
  EXPECT_GT(result.gameSeconds, 5.0) << "the game stopped early";
  if (row.warns) {
    EXPECT_GT(logs.Count(LogLevel::Warn, row.key), 0)
        << "no warning names the setting; warnings:" << Warnings(logs);
  }
  if (row.kept) {
    // The run's store lists texts as "s:..." too.
    ASSERT_TRUE(result.store.contains(row.key)) << "the setting was removed";
    EXPECT_TRUE(ScenarioRunner::Matches(row.value, result.store[row.key]))
        << "the stored value changed to " << Dump(result.store[row.key]);
  }
}

TEST(BadStoredValues, IntegerSettingsAreReportedAndPlayGoesOn) {
  for (const BadValue& row : IntegerSettings()) PlayWith(row);
}

TEST(BadStoredValues, OutfitsListsAdvertSettingsAndZonesAreReportedAndPlayGoesOn) {
  for (const BadValue& row : OtherSettings()) PlayWith(row);
}

// A damaged store can hold text that is not UTF-8; the scenario tool's checks and its summary
// show such a value instead of stopping on it.
TEST(BadStoredValues, AStoredTextThatIsNotUtf8IsShownInTheReport) {
  const json script = {{"seed", 3u},
                       {"store", {{"Slot_1", kText}}},
                       {"steps", json::parse(R"([
                          {"until": {"store:Slot_1": "s:other"}, "timeout": 0.5},
                          {"expect": {"store:Slot_1": "s:other"}}])")}};
  LogCapture logs;
  ScenarioOptions options;
  options.fresh = true;
  const ScenarioResult result = ScenarioRunner().Run(ParseScenario(script, "not-utf8.json"), options);
  EXPECT_FALSE(result.passed);
  std::ostringstream summary;
  result.PrintSummary(summary);
  EXPECT_NE(summary.str().find("garbage"), std::string::npos) << summary.str();
  ASSERT_FALSE(result.steps.empty());
  EXPECT_NE(result.steps[0].message.find("garbage"), std::string::npos) << result.steps[0].message;
}

}  // namespace
}  // namespace dd::game
