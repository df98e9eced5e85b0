#include "engine/services/SimClock.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/services/SimWorker.h"

namespace dd {

SimClock::SimClock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

double SimClock::Now() const {
  if (mode_ == Mode::Manual) return manualNow_.load();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::steady_clock::time_point SimClock::ToSteady(double simSeconds) const {
  return start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(simSeconds));
}

void SimClock::Advance(double seconds) {
  if (mode_ != Mode::Manual) return;
  DD_ASSERT(seconds >= 0.0, "the simulated clock only moves forward");
  std::lock_guard lock(mutex_);
  const double target = manualNow_.load() + seconds;
  // Step from one due time to the next so that tasks of different services run in time order,
  // and, at equal times, in the order the workers were made: the same run gives the same order.
  while (true) {
    std::optional<double> next;
    for (SimWorker* w : workers_) {
      if (auto due = w->NextDue()) next = next ? std::min(*next, *due) : *due;
    }
    if (!next || *next > target) break;
    manualNow_.store(std::max(manualNow_.load(), *next));
    for (SimWorker* w : workers_) w->RunDue(manualNow_.load());
  }
  manualNow_.store(target);
}

void SimClock::Attach(SimWorker* worker) {
  std::lock_guard lock(mutex_);
  workers_.push_back(worker);
}

void SimClock::Detach(SimWorker* worker) {
  std::lock_guard lock(mutex_);
  std::erase(workers_, worker);
}

}  // namespace dd
