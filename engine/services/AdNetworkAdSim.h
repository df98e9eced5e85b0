#pragma once
// A loaded full-screen advert of the simulated secondary network (interstitial, rewarded or
// app-open). It can be shown once; showing puts a card up on the shared presenter and raises
// opened, impression, paid, then (rewarded, watched to the end) the reward, then closed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/AdNetworkService.h"
#include "engine/services/AdPresenter.h"

namespace dd {

class AdNetworkSimCore;

class AdNetworkAdSim final : public AdNetworkFullscreenAd,
                             public std::enable_shared_from_this<AdNetworkAdSim> {
 public:
  AdNetworkAdSim(std::shared_ptr<AdNetworkSimCore> core, AdKind kind, std::string unit,
                 double revenue);
  ~AdNetworkAdSim() override;

  [[nodiscard]] AdKind Kind() const override { return kind_; }
  [[nodiscard]] const std::string& UnitId() const override { return unit_; }
  [[nodiscard]] bool CanShowAd() const override;
  void Show() override;
  void Show(std::function<void(const AdNetworkReward&)> onEarned) override;
  void Destroy() override;
  AdNetworkFullscreenEvents& Events() override { return events_; }

 private:
  void Finish(std::uint64_t card, AdCloseReason reason, bool byPresenter);
  void PostFailure(AdNetworkErrorCode code, const char* message);

  const std::shared_ptr<AdNetworkSimCore> core_;
  const AdKind kind_;
  const std::string unit_;
  const double revenue_;
  AdNetworkFullscreenEvents events_;

  mutable std::mutex mutex_;
  bool used_ = false;
  bool showing_ = false;
  bool destroyed_ = false;
  std::uint64_t card_ = 0;
  Completion<AdNetworkReward> onEarned_;
};

}  // namespace dd
