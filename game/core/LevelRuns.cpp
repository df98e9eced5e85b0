/*
 * Turns the stored level numbers into the index of the level to play. While the visible number
 * lies within the authored list, the stored index is used; after that a running run goes on, or
 * DrawRun picks a new one and its start and length are stored. Check applies the same usability
 * test to the run table and returns the problems as text.
 */
#include "game/core/LevelRuns.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "game/core/GameData.h"

namespace dd::game {

int LevelRuns::ChooseLevelIndex(int levelCount, const std::vector<RandomLevel>& runs, Random& rng) {
  DD_ASSERT(levelCount >= 1, "choosing a level from an empty level list");
  const int visible = GameData::VisibleLevelId();
  const int levelNo = GameData::LevelNo();

  if (visible <= levelCount) {
    int index = levelNo;
    if (index < 0 || index >= levelCount) {
      // Only a damaged store gets here; the visible number still says which level is due.
      index = std::clamp(visible - 1, 0, levelCount - 1);
      LogWarn("stored LevelNo {} is not an index of the {} authored levels; playing index {}",
              levelNo, levelCount, index);
    }
    // Storing the index here as well lets the first random run avoid starting on the authored
    // level played last.
    GameData::SetLastLevelNo(index);
    return index;
  }

  // This branch writes nothing when it resumes a run, so LastLevelNo still holds the index stored
  // when the run began, and the next draw is compared with that.
  if (GameData::LvlsRemaining() > 0) {
    if (levelNo >= 0 && levelNo < levelCount) return levelNo;
    LogWarn("stored LevelNo {} of the running random run is past the {} authored levels; "
            "starting a new run", levelNo, levelCount);
  }

  const RandomLevel run = DrawRun(levelCount, runs, GameData::LastLevelNo(), rng);
  GameData::SetLvlsRemaining(run.levelCount);
  GameData::SetLevelNo(run.index);
  GameData::SetLastLevelNo(run.index);
  return run.index;
}

RandomLevel LevelRuns::DrawRun(int levelCount, const std::vector<RandomLevel>& runs, int last,
                               Random& rng) {
  const auto usable = [&](const RandomLevel& r) { return IsUsable(r, levelCount); };
  if (std::any_of(runs.begin(), runs.end(), usable)) {
    const auto startsElsewhere = [&](const RandomLevel& r) { return r.index != last; };
    const int others = static_cast<int>(std::count_if(runs.begin(), runs.end(), startsElsewhere));
    // Drawing uniformly among the runs that start elsewhere is what redrawing until one does
    // gives, and it ends even when no run does.
    int pick = rng.Range(0, others > 0 ? others : static_cast<int>(runs.size()));
    // Walks to the chosen run while skipping those that start at `last`. With starts 2, 5, 2, 7,
    // last 2 and pick 1, run 5 lowers pick to 0 and run 7 is taken.
    std::size_t d = 0;
    for (; d < runs.size(); ++d) {
      if (others > 0 && !startsElsewhere(runs[d])) continue;
      if (pick-- == 0) break;
    }
    RandomLevel run = runs[d];
    if (!usable(run)) run = runs.front();
    if (!usable(run)) run = *std::find_if(runs.begin(), runs.end(), usable);
    // Index 8 with length 5 in a list of 10 is cut to 2. The run is usable here, so the upper
    // bound is at least 1 and the clamp is valid.
    run.levelCount = std::clamp(run.levelCount, 1, levelCount - run.index);
    return run;
  }
  // No usable run: every level is a run of one, never the one just played when there is another.
  const int others = levelCount > 1 && last >= 0 && last < levelCount ? levelCount - 1 : levelCount;
  int index = rng.Range(0, others);
  // Closes the gap left by `last`: with 5 levels and last 2, the draw gives 0 to 3, and 2 and 3
  // become 3 and 4.
  if (others < levelCount && index >= last) ++index;
  return RandomLevel{index, 1};
}

std::vector<std::string> LevelRuns::Check(int levelCount, const std::vector<RandomLevel>& runs) {
  std::vector<std::string> problems;
  if (levelCount < 1) {
    problems.push_back("AllLevels is empty: there is no level to play");
    return problems;
  }
  if (runs.empty()) {
    problems.push_back(
        "randomLevels is empty: after the last authored level each level is played alone");
    return problems;
  }
  std::set<int> starts;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RandomLevel& r = runs[i];
    const std::string at = "randomLevels[" + std::to_string(i) + "]";
    if (!IsUsable(r, levelCount)) {
      problems.push_back(at + ": index " + std::to_string(r.index) + " is not an index of the " +
                         std::to_string(levelCount) + " entries of AllLevels");
      continue;
    }
    starts.insert(r.index);
    if (r.levelCount < 1)
      problems.push_back(at + ": levelCount " + std::to_string(r.levelCount) +
                         " is below 1 (played as 1)");
    else if (r.index + r.levelCount > levelCount)
      problems.push_back(at + ": index " + std::to_string(r.index) + " with levelCount " +
                         std::to_string(r.levelCount) + " reaches past the end of AllLevels (" +
                         std::to_string(levelCount) + " entries; cut at the end)");
  }
  // The set drops duplicates and unusable runs were skipped, so two runs starting at 3 and one
  // with an invalid index count as a single start.
  if (starts.size() < 2)
    problems.push_back(
        "randomLevels needs usable runs starting at two different indexes, or a new run may "
        "start where the last one did");
  return problems;
}

}  // namespace dd::game
