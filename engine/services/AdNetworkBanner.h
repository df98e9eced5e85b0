#pragma once
// A banner view of the secondary advert network. Its events arrive on the network's thread.
#include <string>

#include "engine/services/AdNetworkTypes.h"
#include "engine/services/ServiceEvent.h"

namespace dd {

struct AdNetworkBannerEvents {
  ServiceEvent<> OnLoaded;
  ServiceEvent<AdNetworkError> OnLoadFailed;
  ServiceEvent<> OnClicked;
  ServiceEvent<AdValue> OnPaid;
  ServiceEvent<> OnClosed;  // the user collapsed an expanded collapsible banner
  void CloseAll() {
    OnLoaded.CloseAll();
    OnLoadFailed.CloseAll();
    OnClicked.CloseAll();
    OnPaid.CloseAll();
    OnClosed.CloseAll();
  }
};

class AdNetworkBanner {
 public:
  virtual ~AdNetworkBanner() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // No event of this view arrives after it returns; later calls do nothing.
  virtual void Destroy() = 0;
  virtual void SetPosition(AdNetworkPosition position) = 0;
  // True while the loaded advert is a collapsible one.
  [[nodiscard]] virtual bool IsCollapsible() const = 0;
  [[nodiscard]] virtual AdSize Size() const = 0;
  [[nodiscard]] virtual const std::string& UnitId() const = 0;
  virtual AdNetworkBannerEvents& Events() = 0;
};

}  // namespace dd
