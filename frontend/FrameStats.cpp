/*
 * Answers nearest-rank percentiles from a sorted copy, leaving the samples in recorded order.
 */
#include "frontend/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace dd::frontend {

double FrameStats::Percentile(double p) const {
  if (samples_.empty()) return 0.0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // Five samples at p = 50 give rank 3, index 2.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
  const auto i = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace dd::frontend
