#pragma once
// What the secondary network simulator and the advert objects it hands out share. The objects
// may outlive the simulator (the game can hold a banner view past shutdown), so they keep this
// alive and ask LockIfAlive() before each call: once the network has shut down every call on
// them does nothing. Internal to the simulator.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/services/AdBehaviourTable.h"
#include "engine/services/AdTypes.h"

namespace dd {

class AdPresenter;
class ConnectivityService;
class ServiceLog;
class SimClock;
class SimWorker;

struct AdNetworkConfig {
  double initSeconds = 0.5;           // before the latency scale
  double bannerRefreshSeconds = 30.0;  // a loaded banner loads again after this; 0 = never
  std::string currency = "USD";
  bool collapsibleFill = true;  // a collapsible request's first advert opens expanded
  double collapsibleAutoCloseSeconds = 0.0;  // the simulated user collapses it; 0 = never
  std::array<AdBehaviour, kAdKindCount> formats = {
      DefaultAdBehaviour(AdKind::Banner), DefaultAdBehaviour(AdKind::MRec),
      DefaultAdBehaviour(AdKind::Interstitial), DefaultAdBehaviour(AdKind::Rewarded),
      DefaultAdBehaviour(AdKind::AppOpen)};
};

class AdNetworkSimCore {
 public:
  AdNetworkSimCore(const AdNetworkConfig& config, SimClock& clock, ServiceLog& log,
                   AdPresenter& presenter, const ConnectivityService& connectivity,
                   SimWorker& worker, double latencyScale, std::uint64_t seed)
      : config(config),
        clock(clock),
        log(log),
        presenter(presenter),
        connectivity(connectivity),
        worker(worker),
        latencyScale(latencyScale),
        behaviour(config.formats, seed) {}

  // Held by every call made from outside the network's thread; empty once shut down.
  [[nodiscard]] std::unique_lock<std::mutex> LockIfAlive() {
    std::unique_lock lock(mutex_);
    if (!alive_) lock.unlock();
    return lock;
  }
  void MarkShutDown() {
    std::lock_guard lock(mutex_);
    alive_ = false;
  }

  void CountShown(AdKind kind) { ++shown_[Index(kind)]; }
  [[nodiscard]] int Shown(AdKind kind) const { return shown_[Index(kind)].load(); }

  // Usable while alive (under LockIfAlive, or on the network's thread before it is joined).
  const AdNetworkConfig config;
  SimClock& clock;
  ServiceLog& log;
  AdPresenter& presenter;
  const ConnectivityService& connectivity;
  SimWorker& worker;
  const double latencyScale;
  AdBehaviourTable behaviour;

 private:
  std::mutex mutex_;
  bool alive_ = true;
  std::array<std::atomic<int>, kAdKindCount> shown_{};
};

}  // namespace dd
