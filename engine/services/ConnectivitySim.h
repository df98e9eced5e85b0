#pragma once
// A connection that follows a script: a starting state and a list of [time, online] switches on
// the simulated clock, plus SetOnline() from the scenario runner or the front end, which holds
// until the next scripted switch. Changes are recorded in device.jsonl. Any thread.
#include <mutex>
#include <utility>
#include <vector>

#include "engine/services/ConnectivityService.h"

namespace dd {

class ServiceLog;
class SimClock;

struct ConnectivityConfig {
  bool online = true;
  std::vector<std::pair<double, bool>> schedule;  // [simulated seconds, online], any order
};

class ConnectivitySim final : public ConnectivityService {
 public:
  ConnectivitySim(const ConnectivityConfig& config, const SimClock& clock, ServiceLog& log);

  [[nodiscard]] bool IsOnline() const override;

  void SetOnline(bool online);
  void SetSchedule(std::vector<std::pair<double, bool>> schedule);

 private:
  [[nodiscard]] bool StateAtLocked(double now) const;

  const SimClock& clock_;
  ServiceLog& log_;
  mutable std::mutex mutex_;
  bool initial_;
  std::vector<std::pair<double, bool>> schedule_;  // sorted by time
  double overrideAt_ = -1.0;                       // time of the last SetOnline, or none
  bool overrideValue_ = true;
  mutable bool reported_;  // the state last written to the log
};

}  // namespace dd
