/*
 * Tests how LevelRuns picks the next level index and how it checks the table of runs. Authored
 * levels play in order; past them the game plays runs, each given as a start index and a length.
 * The progress lives in GameData, here bound to an in-memory store, and ChooseLevelIndex both
 * reads and updates it. Advance stands between two choices as the end of a level would, while
 * choosing again without it must change nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"
#include "game/core/LevelRuns.h"

namespace dd::game {
namespace {

class LevelRunsTest : public testing::Test {
 protected:
  void SetUp() override { GameData::Bind(&store); }
  void TearDown() override { GameData::Bind(nullptr); }

  // Takes last before remaining, the reverse of the helper in the game flow tests.
  void Numbers(int visible, int levelNo, int last, int remaining) {
    GameData::SetVisibleLevelId(visible);
    GameData::SetLevelNo(levelNo);
    GameData::SetLastLevelNo(last);
    GameData::SetLvlsRemaining(remaining);
  }
  // What a completed or skipped level does to the numbers.
  static void Advance() {
    // Only a positive count is lowered, so authored levels, which keep it at 0, do not push it
    // below zero.
    if (GameData::LvlsRemaining() > 0) GameData::SetLvlsRemaining(GameData::LvlsRemaining() - 1);
    GameData::SetVisibleLevelId(GameData::VisibleLevelId() + 1);
    GameData::SetLevelNo(GameData::LevelNo() + 1);
  }

  MemoryStore store;
  // The fixed seed makes the draws the same on each execution.
  Random rng{7};
};

TEST_F(LevelRunsTest, AuthoredLevelsPlayInOrderThenARunStarts) {
  const std::vector<RandomLevel> runs = {{19, 1}, {4, 3}};
  Numbers(20, 19, 18, 0);
  EXPECT_EQ(LevelRuns::ChooseLevelIndex(20, runs, rng), 19);
  // An authored level records its own index as the last start. That is what rules out the run at
  // 19 for level 21.
  EXPECT_EQ(GameData::LastLevelNo(), 19);

  // Level 21: the run at 19 starts where the last level was, so the run at 4 is drawn.
  Advance();
  const struct {
    int visible, index, remaining;
  } road[] = {{21, 4, 3}, {22, 5, 2}, {23, 6, 1}};
  // The run {4, 3} plays indexes 4, 5 and 6 while the count falls 3, 2, 1. The last start stays 4
  // throughout, because it names the run's beginning and not the level being played.
  for (const auto& step : road) {
    ASSERT_EQ(GameData::VisibleLevelId(), step.visible);
    EXPECT_EQ(LevelRuns::ChooseLevelIndex(20, runs, rng), step.index) << step.visible;
    EXPECT_EQ(GameData::LvlsRemaining(), step.remaining) << step.visible;
    EXPECT_EQ(GameData::LastLevelNo(), 4);
    // A restart or retry asks again without advancing: the same level, the same count.
    EXPECT_EQ(LevelRuns::ChooseLevelIndex(20, runs, rng), step.index);
    EXPECT_EQ(GameData::LvlsRemaining(), step.remaining);
    Advance();
  }
  // Level 24: the run is over and the next one starts elsewhere than 4.
  EXPECT_EQ(LevelRuns::ChooseLevelIndex(20, runs, rng), 19);
  EXPECT_EQ(GameData::LvlsRemaining(), 1);
  EXPECT_EQ(GameData::LastLevelNo(), 19);
}

TEST_F(LevelRunsTest, NewRunsAreDrawnEvenlyAmongTheRunsStartingElsewhere) {
  const std::vector<RandomLevel> runs = {{0, 1}, {1, 1}, {2, 1}};
  std::multiset<int> seen;
  for (int i = 0; i < 300; ++i) {
    // Resetting the numbers each round keeps 1 as the last start, which leaves the runs at 0 and
    // 2. About 150 of 300 draws are expected for each, so the bound of 100 leaves ample room for
    // chance.
    Numbers(10, 0, 1, 0);
    seen.insert(LevelRuns::ChooseLevelIndex(3, runs, rng));
  }
  EXPECT_EQ(seen.count(1), 0u);
  EXPECT_GT(seen.count(0), 100u);
  EXPECT_GT(seen.count(2), 100u);
}

TEST_F(LevelRunsTest, BrokenRunTablesStillEndInsideTheList) {
  struct Case {
    const char* name;
    std::vector<RandomLevel> runs;
    int last;
    std::set<int> allowedIndex;
    int remaining;
  };
  // In a list of 10, the run {8, 5} keeps only indexes 8 and 9, hence 2 remaining. A remaining of
  // -1 skips the exact check, because either of two runs of different length may be drawn. When
  // the first run replaces an unusable one it may repeat the last start, as in the fourth row.
  const Case cases[] = {
      {"every run starts at the last index", {{3, 2}, {3, 1}}, 3, {3}, -1},
      {"a run past the end is cut at the end", {{8, 5}, {8, 5}}, 0, {8}, 2},
      {"a length below 1 plays one level", {{2, 0}}, 5, {2}, 1},
      {"a run outside the list becomes the first run", {{1, 2}, {40, 2}, {-3, 2}}, 1, {1}, 2},
      {"the first run outside the list too: the first usable one", {{40, 1}, {6, 2}}, 6, {6}, 2},
      {"no runs: one level, not the last one", {}, 4, {0, 1, 2, 3, 5, 6, 7, 8, 9}, 1},
      {"no usable runs: the same", {{12, 2}, {-1, 1}}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
  };
  for (const Case& c : cases) {
    // The choice is random, so each table is tried repeatedly to reach its different outcomes.
    for (int round = 0; round < 20; ++round) {
      Numbers(11, 0, c.last, 0);
      const int index = LevelRuns::ChooseLevelIndex(10, c.runs, rng);
      EXPECT_TRUE(c.allowedIndex.count(index)) << c.name << ": " << index;
      EXPECT_EQ(GameData::LevelNo(), index) << c.name;
      if (c.remaining > 0) {
        EXPECT_EQ(GameData::LvlsRemaining(), c.remaining) << c.name;
      }
      EXPECT_GE(GameData::LvlsRemaining(), 1) << c.name;
      // Start plus length may equal the list size but not pass it, as in 8 + 2 = 10.
      EXPECT_LE(index + GameData::LvlsRemaining(), 10) << c.name;
    }
  }
}

TEST_F(LevelRunsTest, StoredNumbersOutsideTheListNeverIndexPastIt) {
  LogCapture logs;
  const std::vector<RandomLevel> runs = {{0, 2}, {2, 2}};
  Numbers(3, 17, 0, 0);  // an authored level, but a LevelNo the list does not have
  // The visible number takes over: level 3 means index 2.
  EXPECT_EQ(LevelRuns::ChooseLevelIndex(5, runs, rng), 2);
  Numbers(9, 17, 2, 1);  // inside a run the list no longer reaches
  // The stored run is given up and a new one drawn. The last start was 2, so only the run at 0
  // qualifies, with its full length of 2.
  EXPECT_EQ(LevelRuns::ChooseLevelIndex(5, runs, rng), 0);
  EXPECT_EQ(GameData::LvlsRemaining(), 2);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "LevelNo 17"), 2);
}

TEST_F(LevelRunsTest, CheckNamesEveryBrokenRule) {
  struct Case {
    int levels;
    std::vector<RandomLevel> runs;
    std::vector<const char*> needles;
  };
  // The first table is valid and must give no problem. Index 3 with length 3 fails in a list of 5
  // because 3 + 3 is 6, while {2, 3} in the first row just fits.
  const Case cases[] = {
      {5, {{0, 2}, {2, 3}}, {}},
      {0, {{0, 1}}, {"AllLevels is empty"}},
      {5, {}, {"randomLevels is empty"}},
      {5, {{1, 2}, {1, 4}}, {"two different indexes"}},
      {5, {{0, 1}, {3, 3}}, {"randomLevels[1]: index 3 with levelCount 3 reaches past the end"}},
      {5, {{0, 1}, {2, 0}}, {"randomLevels[1]: levelCount 0 is below 1"}},
      {5, {{0, 1}, {5, 1}, {2, 1}}, {"randomLevels[1]: index 5 is not an index"}},
  };
  for (const Case& c : cases) {
    const auto problems = LevelRuns::Check(c.levels, c.runs);
    // Comparing the sizes also catches extra problems that the text search below would not notice.
    EXPECT_EQ(problems.size(), c.needles.size());
    for (const char* needle : c.needles) {
      bool found = false;
      for (const auto& p : problems) found = found || p.find(needle) != std::string::npos;
      EXPECT_TRUE(found) << needle;
    }
  }
}

}  // namespace
}  // namespace dd::game
