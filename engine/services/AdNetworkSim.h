#pragma once
// The simulated secondary advert network. Loads take the format's latency and then fill, find no
// fill or fail as its settings say (every load fails while the device is offline). Every event
// and completion is raised on this simulator's own thread. Shutdown() joins it: nothing arrives
// after it returns, and the advert objects already handed out turn inert.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/services/AdNetworkBannerSim.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/AdNetworkSimCore.h"
#include "engine/services/SimContext.h"
#include "engine/services/SimWorker.h"

namespace dd {

class AdPresenter;
class ConnectivityService;

class AdNetworkSim final : public AdNetworkService {
 public:
  AdNetworkSim(const AdNetworkConfig& config, const SimContext& context, AdPresenter& presenter,
               const ConnectivityService& connectivity);
  ~AdNetworkSim() override;
  AdNetworkSim(const AdNetworkSim&) = delete;
  AdNetworkSim& operator=(const AdNetworkSim&) = delete;

  void SetRequestConfiguration(const AdNetworkRequestConfiguration& configuration) override;
  void SetRaiseEventsOnMainThread(bool onMainThread) override;
  CallHandle Initialize(std::function<void(const AdNetworkInitStatus&)> done) override;
  [[nodiscard]] bool IsInitialized() const override { return initialized_; }
  [[nodiscard]] AdSize AnchoredAdaptiveBannerSize(int width,
                                                  ScreenOrientation orientation) const override;
  [[nodiscard]] std::shared_ptr<AdNetworkBanner> CreateBannerView(
      const std::string& unit, AdSize size, AdNetworkPosition position) override;
  CallHandle LoadAd(AdKind kind, const std::string& unit, const AdRequest& request,
                    std::function<void(const AdNetworkLoadResult&)> done) override;

  // --- Simulator controls and queries ---
  void Shutdown();
  AdBehaviourTable& Behaviour() { return core_->behaviour; }
  // Impressions so far: full-screen adverts displayed, banner adverts seen.
  [[nodiscard]] int ShownCount(AdKind kind) const { return core_->Shown(kind); }
  // Banner views not yet destroyed, oldest first (for the front end and the scenario runner).
  [[nodiscard]] std::vector<std::shared_ptr<AdNetworkBannerSim>> Banners() const;
  // The user collapses whichever banner is expanded; false when none is.
  bool CollapseBanner();
  [[nodiscard]] AdNetworkRequestConfiguration RequestConfiguration() const;

 private:
  SimWorker worker_;
  const std::shared_ptr<AdNetworkSimCore> core_;
  mutable std::mutex mutex_;
  bool initStarted_ = false;
  std::atomic<bool> initialized_{false};
  AdNetworkRequestConfiguration requestConfig_;
  std::vector<std::weak_ptr<AdNetworkBannerSim>> banners_;
  bool shutDown_ = false;
};

}  // namespace dd
