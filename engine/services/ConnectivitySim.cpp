/*
 * Works out whether the device is online at the moment it is asked, from a starting state, a
 * sorted schedule and a manual switch; no timer is involved. IsOnline therefore logs a scripted
 * change at the first query that notices it, not at the scheduled time.
 */
#include "engine/services/ConnectivitySim.h"

#include <algorithm>

#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

ConnectivitySim::ConnectivitySim(const ConnectivityConfig& config, const SimClock& clock,
                                 ServiceLog& log)
    : clock_(clock), log_(log), initial_(config.online), reported_(config.online) {
  SetSchedule(config.schedule);
}

void ConnectivitySim::SetSchedule(std::vector<std::pair<double, bool>> schedule) {
  // StateAtLocked stops at the first future switch, so it needs this order. The stable sort lets
  // the later-listed of two switches at the same time win.
  std::stable_sort(schedule.begin(), schedule.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::lock_guard lock(mutex_);
  schedule_ = std::move(schedule);
}

bool ConnectivitySim::StateAtLocked(double now) const {
  bool state = initial_;
  // With offline switches at 10 and 20 and SetOnline(true) at 12, a query at 15 has since = 10 and
  // the override wins; at 20 since is 20, so the script's offline state returns.
  double since = -1.0;
  for (const auto& [at, online] : schedule_) {
    if (at > now) break;
    state = online;
    since = at;
  }
  // A switch flipped by hand wins over the script until the script's next switch.
  if (overrideAt_ >= 0.0 && overrideAt_ >= since) state = overrideValue_;
  return state;
}

bool ConnectivitySim::IsOnline() const {
  const double now = clock_.Now();
  bool changed = false;
  bool state;
  {
    std::lock_guard lock(mutex_);
    state = StateAtLocked(now);
    if (state != reported_) {
      // Updating this under the lock means that when several threads notice the same change, one
      // of them logs it.
      reported_ = state;
      changed = true;
    }
  }
  if (changed) log_.Write("device", state ? "online" : "offline", {{"by", "schedule"}});
  return state;
}

void ConnectivitySim::SetOnline(bool online) {
  {
    std::lock_guard lock(mutex_);
    overrideAt_ = clock_.Now();
    overrideValue_ = online;
    // Without this the next IsOnline would log the same change again, as made by the schedule.
    reported_ = online;
  }
  log_.Write("device", online ? "online" : "offline", {{"by", "switch"}});
}

}  // namespace dd
