#pragma once
// The simulated vibrator: records each pulse with its length (device.jsonl). A pulse of zero or
// fewer milliseconds is not a pulse: it is warned about and not counted.
#include <mutex>

#include "engine/services/VibratorService.h"

namespace dd {

class ServiceLog;

class VibratorSim final : public VibratorService {
 public:
  explicit VibratorSim(ServiceLog& log) : log_(log) {}
  void Vibrate(int milliseconds) override;

  [[nodiscard]] int Count() const;
  [[nodiscard]] int LastMilliseconds() const;
  [[nodiscard]] long long TotalMilliseconds() const;

 private:
  ServiceLog& log_;
  mutable std::mutex mutex_;
  int count_ = 0;
  int last_ = 0;
  long long total_ = 0;
};

}  // namespace dd
