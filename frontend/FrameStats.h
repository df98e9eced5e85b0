#pragma once
// Frame times of a run, for the F1 display and the benchmark's median and 99th percentile.
#include <cstddef>
#include <vector>

namespace dd::frontend {

class FrameStats {
 public:
  explicit FrameStats(std::size_t capacity = 4096) { samples_.reserve(capacity); }
  void Add(double ms) {
    if (samples_.size() < samples_.capacity()) samples_.push_back(ms);
    smoothed_ = smoothed_ <= 0.0 ? ms : smoothed_ + (ms - smoothed_) * 0.1;
  }
  void Clear() { samples_.clear(); }
  [[nodiscard]] std::size_t count() const { return samples_.size(); }
  // The p-th percentile (0..100) of the recorded frame times, nearest rank.
  [[nodiscard]] double Percentile(double p) const;
  [[nodiscard]] double smoothed() const { return smoothed_; }

 private:
  std::vector<double> samples_;
  double smoothed_ = 0.0;
};

}  // namespace dd::frontend
