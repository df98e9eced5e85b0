#pragma once
// A banner view of the simulated secondary network. Visible from creation; after each load it
// loads again every `bannerRefreshSeconds`. A request with the "collapsible" extra gets, on its
// first advert only, one that opens expanded: IsCollapsible() is true until the next advert,
// and collapsing it (the simulated user, or CollapseByUser()) raises OnClosed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/AdBehaviourTable.h"
#include "engine/services/AdNetworkService.h"

namespace dd {

class AdNetworkSimCore;

class AdNetworkBannerSim final : public AdNetworkBanner,
                                 public std::enable_shared_from_this<AdNetworkBannerSim> {
 public:
  AdNetworkBannerSim(std::shared_ptr<AdNetworkSimCore> core, std::string unit, AdSize size,
                     AdNetworkPosition position);
  ~AdNetworkBannerSim() override;

  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  void SetPosition(AdNetworkPosition position) override;
  [[nodiscard]] bool IsCollapsible() const override;
  [[nodiscard]] AdSize Size() const override { return size_; }
  [[nodiscard]] const std::string& UnitId() const override { return unit_; }
  AdNetworkBannerEvents& Events() override { return events_; }

  // --- Simulator controls and queries ---
  // The user collapses the expanded banner; false when none is expanded.
  bool CollapseByUser();
  bool SimulateClick();
  [[nodiscard]] bool IsVisible() const;
  [[nodiscard]] bool IsLoaded() const;
  [[nodiscard]] bool IsExpanded() const;
  [[nodiscard]] bool IsDestroyed() const;
  [[nodiscard]] AdNetworkPosition Position() const;
  [[nodiscard]] AdRequest LastRequest() const;

 private:
  void StartLoadLocked(bool firstOfRequest);
  void CompleteLoad(std::uint64_t generation, AdBehaviourTable::LoadResult result,
                    bool collapsible, double revenue);
  void Refresh(std::uint64_t generation);
  void AutoCollapse(std::uint64_t generation);
  void Record(const char* event) const;

  const std::shared_ptr<AdNetworkSimCore> core_;
  const std::string unit_;
  const AdSize size_;
  AdNetworkBannerEvents events_;

  mutable std::mutex mutex_;
  AdNetworkPosition position_;
  AdRequest request_;
  bool collapsibleRequest_ = false;
  std::uint64_t generation_ = 0;  // a new request or Destroy makes older tasks stale
  bool visible_ = true;
  bool loading_ = false;
  bool loaded_ = false;
  bool collapsible_ = false;
  bool expanded_ = false;
  bool impressionDue_ = false;
  double revenue_ = 0.0;
  bool destroyed_ = false;
};

}  // namespace dd
