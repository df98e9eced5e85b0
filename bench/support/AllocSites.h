#pragma once
// Names where recorded allocations (AllocCounter.h) come from, and whether each falls in one of
// the moments the game allows a frame to allocate: a tween or a timed sequence starting, or a
// pickup's apply step. Allocations inside the simulated outside services (analytics records,
// advert callbacks, vibration logs) are counted apart: they stand where a phone's SDK does its
// own work, at events rather than every frame. Everything else in a steady-state frame is a
// fault to fix.
#include <map>
#include <string>
#include <vector>

#include "support/AllocCounter.h"

namespace dd::bench {

struct AllocSiteReport {
  std::size_t total = 0;
  std::size_t tweenStart = 0;
  std::size_t sequenceStart = 0;
  std::size_t pickupApply = 0;
  std::size_t serviceCalls = 0;
  std::size_t unexplained = 0;
  std::size_t dropped = 0;
  // Unexplained allocations by their innermost named frames, most frequent first.
  std::vector<std::pair<std::string, std::size_t>> unexplainedSites;
  std::vector<std::pair<std::string, std::size_t>> serviceSites;
};

// Reads the executable's symbol table once (through `nm`), then sorts the records.
AllocSiteReport ClassifyRecordedAllocations();

}  // namespace dd::bench
