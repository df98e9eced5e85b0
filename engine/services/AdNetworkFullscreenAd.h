#pragma once
// A loaded interstitial, rewarded or app-open advert of the secondary advert network. Its events
// and its reward arrive on the network's thread.
#include <functional>
#include <string>

#include "engine/services/AdNetworkTypes.h"
#include "engine/services/AdTypes.h"
#include "engine/services/ServiceEvent.h"

namespace dd {

struct AdNetworkFullscreenEvents {
  ServiceEvent<AdValue> OnPaid;
  ServiceEvent<> OnImpression;
  ServiceEvent<> OnClicked;
  ServiceEvent<> OnOpened;
  ServiceEvent<> OnClosed;
  ServiceEvent<AdNetworkError> OnFailedToShow;
  void CloseAll() {
    OnPaid.CloseAll();
    OnImpression.CloseAll();
    OnClicked.CloseAll();
    OnOpened.CloseAll();
    OnClosed.CloseAll();
    OnFailedToShow.CloseAll();
  }
};

class AdNetworkFullscreenAd {
 public:
  virtual ~AdNetworkFullscreenAd() = default;
  [[nodiscard]] virtual AdKind Kind() const = 0;
  [[nodiscard]] virtual const std::string& UnitId() const = 0;
  [[nodiscard]] virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  // Rewarded adverts: `onEarned` runs on the network's thread when the user earned the reward,
  // before OnClosed; never when the advert was closed early.
  virtual void Show(std::function<void(const AdNetworkReward&)> onEarned) = 0;
  // No event or reward of this advert arrives after it returns.
  virtual void Destroy() = 0;
  virtual AdNetworkFullscreenEvents& Events() = 0;
};

}  // namespace dd
