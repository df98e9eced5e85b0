#pragma once
// What every simulator is built with: the shared clock, the record files, how fast simulated
// latencies pass and the seed of its random outcomes.
#include <cstdint>

namespace dd {

class ServiceLog;
class SimClock;

struct SimContext {
  SimClock& clock;
  ServiceLog& log;
  double latencyScale = 1.0;  // multiplies every latency; 0 answers as soon as the thread can
  std::uint64_t seed = 1;
};

}  // namespace dd
