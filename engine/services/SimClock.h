#pragma once
// The time the simulated services live in. `Real` follows the steady clock from the moment the
// clock was made. `Manual` stands still until the application advances it, which makes headless
// runs and tests deterministic: Advance(dt) hands every task that falls due to its service's
// thread, in due order, and returns when they have all run. Callbacks still run on the
// services' own threads in both modes.
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace dd {

class SimWorker;

class SimClock {
 public:
  enum class Mode { Real, Manual };

  explicit SimClock(Mode mode = Mode::Real);
  SimClock(const SimClock&) = delete;
  SimClock& operator=(const SimClock&) = delete;

  [[nodiscard]] Mode GetMode() const { return mode_; }
  // Seconds since the clock was made (Real) or the sum of all advances (Manual). Any thread.
  [[nodiscard]] double Now() const;

  // Manual mode: moves time on by `seconds` and runs everything due by then; one caller at a
  // time (the main thread). Real mode: does nothing, time moves by itself.
  void Advance(double seconds);

  // Real mode: the steady-clock instant of a simulated time.
  [[nodiscard]] std::chrono::steady_clock::time_point ToSteady(double simSeconds) const;

  // Workers register themselves for Advance; a worker detaches before it is destroyed.
  void Attach(SimWorker* worker);
  void Detach(SimWorker* worker);

 private:
  const Mode mode_;
  const std::chrono::steady_clock::time_point start_;
  std::atomic<double> manualNow_{0.0};
  std::mutex mutex_;  // held through Advance, so a worker cannot detach halfway through
  std::vector<SimWorker*> workers_;
};

}  // namespace dd
