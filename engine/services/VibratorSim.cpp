#include "engine/services/VibratorSim.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceLog.h"

namespace dd {

void VibratorSim::Vibrate(int milliseconds) {
  if (milliseconds <= 0) {
    LogWarn("vibrator: a pulse of {} ms is ignored", milliseconds);
    return;
  }
  // A pulse comes with every gate and pickup; its fields are built only for a log that writes.
  if (log_.enabled()) log_.Write("device", "vibrate", {{"ms", milliseconds}});
  std::lock_guard lock(mutex_);
  ++count_;
  last_ = milliseconds;
  total_ += milliseconds;
}

int VibratorSim::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

int VibratorSim::LastMilliseconds() const {
  std::lock_guard lock(mutex_);
  return last_;
}

long long VibratorSim::TotalMilliseconds() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace dd
