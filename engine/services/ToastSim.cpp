/*
 * Each new toast replaces the previous one under the mutex and nothing clears it later; whether it
 * is still showing is worked out from the simulated clock when a reader asks.
 */
#include "engine/services/ToastSim.h"

#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

ToastSim::ToastSim(const SimClock& clock, ServiceLog& log) : clock_(clock), log_(log) {}

void ToastSim::Show(std::string_view text, ToastLength length) {
  const double seconds = length == ToastLength::Long ? kToastLongSeconds : kToastShortSeconds;
  log_.Write("device", "toast",
             {{"text", text}, {"length", length == ToastLength::Long ? "long" : "short"}});
  std::lock_guard lock(mutex_);
  // Incrementing first makes the first sequence 1, which leaves 0 free to mean no visible toast.
  last_ = ToastRecord{std::string(text), length, clock_.Now(), seconds, ++count_};
}

std::optional<ToastRecord> ToastSim::Last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

std::optional<ToastRecord> ToastSim::Visible() const {
  std::lock_guard lock(mutex_);
  // The end is exclusive: a short toast shown at 10.0 is returned at 11.9 but not at 12.0.
  if (!last_ || clock_.Now() >= last_->shownAt + last_->durationSeconds) return std::nullopt;
  return last_;
}

std::uint64_t ToastSim::VisibleSequence() const {
  std::lock_guard lock(mutex_);
  if (!last_ || clock_.Now() >= last_->shownAt + last_->durationSeconds) return 0;
  return last_->sequence;
}

int ToastSim::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(count_);
}

}  // namespace dd
