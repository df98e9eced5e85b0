#pragma once
// The secondary advert network: banner views (anchored adaptive sizes, positions, collapsible
// banners) and interstitial, rewarded and app-open advert objects. Calls come from the main
// thread; every event and completion arrives on the network's own thread.
//
// A banner view is visible from creation, loads when asked and then refreshes by itself. A
// full-screen advert object exists only once loaded; it is shown once, then a new one is loaded.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/AdNetworkBanner.h"
#include "engine/services/AdNetworkFullscreenAd.h"
#include "engine/services/AdNetworkTypes.h"
#include "engine/services/AdTypes.h"
#include "engine/services/Subscription.h"

namespace dd {

struct AdNetworkLoadResult {
  std::shared_ptr<AdNetworkFullscreenAd> ad;  // null on failure
  std::optional<AdNetworkError> error;
};

class AdNetworkService {
 public:
  virtual ~AdNetworkService() = default;

  virtual void SetRequestConfiguration(const AdNetworkRequestConfiguration& configuration) = 0;
  // The real network can raise events on the main thread; the simulator has no main thread to
  // raise them on and always uses its own, which is what the game asks for anyway.
  virtual void SetRaiseEventsOnMainThread(bool onMainThread) = 0;
  virtual CallHandle Initialize(std::function<void(const AdNetworkInitStatus&)> done) = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;

  [[nodiscard]] virtual AdSize AnchoredAdaptiveBannerSize(int width,
                                                          ScreenOrientation orientation) const = 0;
  [[nodiscard]] virtual std::shared_ptr<AdNetworkBanner> CreateBannerView(
      const std::string& unit, AdSize size, AdNetworkPosition position) = 0;

  // `kind` is Interstitial, Rewarded or AppOpen. `done` gets the loaded advert or the error.
  virtual CallHandle LoadAd(AdKind kind, const std::string& unit, const AdRequest& request,
                            std::function<void(const AdNetworkLoadResult&)> done) = 0;
};

}  // namespace dd
