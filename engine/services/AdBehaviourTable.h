#pragma once
// What each load and show of one advert network will do, decided when the call is made from the
// format's settings, the one-shot switches and the network's own seeded random numbers. The
// same seed and the same calls in the same order give the same outcomes. Any thread.
#include <array>
#include <cstdint>
#include <mutex>
#include <random>

#include "engine/services/AdTypes.h"

namespace dd {

class AdBehaviourTable {
 public:
  enum class LoadResult { Filled, NoFill, NetworkError };
  struct LoadPlan {
    LoadResult result = LoadResult::Filled;
    double latency = 0.0;  // seconds, before the latency scale
  };
  struct ShowPlan {
    bool failsToDisplay = false;
    bool closesEarly = false;
  };

  AdBehaviourTable(const std::array<AdBehaviour, kAdKindCount>& formats, std::uint64_t seed);

  [[nodiscard]] AdBehaviour Get(AdKind kind) const;
  void Set(AdKind kind, const AdBehaviour& behaviour);  // values are clamped into range
  void SetFill(AdKind kind, double fill);
  void SetLatency(AdKind kind, double minSeconds, double maxSeconds);
  // One-shot switches: the next `count` loads fail, shows fail, adverts are closed early.
  void FailNextLoads(AdKind kind, int count);
  void FailNextShows(AdKind kind, int count);
  void CloseNextEarly(AdKind kind, int count);

  [[nodiscard]] LoadPlan PlanLoad(AdKind kind);
  [[nodiscard]] ShowPlan PlanShow(AdKind kind);

 private:
  struct Entry {
    AdBehaviour behaviour;
    int failLoads = 0;
    int failShows = 0;
    int closeEarly = 0;
  };
  [[nodiscard]] double Draw();  // in [0, 1); caller holds the lock

  mutable std::mutex mutex_;
  std::array<Entry, kAdKindCount> entries_;
  std::mt19937_64 rng_;
};

// Clamps every field into its range: rates into 0..1, latencies non-negative with min <= max.
[[nodiscard]] AdBehaviour Sanitised(AdBehaviour b);

}  // namespace dd
