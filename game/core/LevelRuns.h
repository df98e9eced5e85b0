#pragma once
// Which authored level the stored level numbers stand for, and the checks on the run table that
// keeps the game going after the last authored level.
//
// Levels 1 to N are the authored levels in order; after them the game plays runs of consecutive
// authored levels drawn from the run table, each new run starting at another index than the last.
// Run tables that break the rules (no runs, every run starting at the same index, a run reaching
// past the list) are reported by the content validator; at run time the choice still ends and
// stays inside the list:
//  - a run whose index is not a level index is replaced by the first run (the game's rule), and
//    when that one is no level index either, by the first run that is;
//  - the draw is uniform over the runs that start elsewhere than the last run (what redrawing
//    until it differs gives); when every run starts there, over all runs;
//  - a run reaching past the end of the list is cut at its end, a length below 1 counts as 1;
//  - with no usable run at all, every level counts as a run of one level;
//  - stored level numbers outside the list (a content update removed levels) start a new run.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/RandomLevel.h"

namespace dd::game {

class LevelRuns {
 public:
  LevelRuns() = delete;

  // Chooses the level index for the stored numbers and writes "LastLevelNo", "LevelNo" and
  // "LvlsRemaining" as the choice requires; returns the index to play (0 <= index <
  // levelCount). `levelCount` must be at least 1.
  static int ChooseLevelIndex(int levelCount, const std::vector<RandomLevel>& runs, Random& rng);

  // The problems of a run table for `levelCount` authored levels, one readable line each; empty
  // when the table meets every rule.
  [[nodiscard]] static std::vector<std::string> Check(int levelCount,
                                                      const std::vector<RandomLevel>& runs);

  [[nodiscard]] static bool IsUsable(const RandomLevel& run, int levelCount) {
    return run.index >= 0 && run.index < levelCount;
  }

 private:
  static RandomLevel DrawRun(int levelCount, const std::vector<RandomLevel>& runs, int last,
                             Random& rng);
};

}  // namespace dd::game
