#pragma once
// The primary advert mediation service: banner and medium-rectangle views, interstitial,
// rewarded and app-open adverts, and its consent service. Calls come from the main thread; every
// event is raised on the service's own thread.
//
// Views (kind Banner or MRec) are created at a screen position, load at once and, with
// automatic refresh started, load again every "ad_refresh_seconds" (an extra parameter).
// They stay hidden until shown. Full-screen adverts (Interstitial, Rewarded, AppOpen) are
// loaded, asked whether they are ready, shown once and must be loaded again.
#include <string>
#include <vector>

#include "engine/services/AdTypes.h"
#include "engine/services/ConsentService.h"
#include "engine/services/MediationTypes.h"
#include "engine/services/ServiceEvent.h"

namespace dd {

class MediationService {
 public:
  virtual ~MediationService() = default;

  // --- Start-up and settings ---
  // Asynchronous: OnSdkInitialized fires once when done. Later calls do nothing.
  virtual void Initialize() = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  virtual ServiceEvent<MediationConfiguration>& OnSdkInitialized() = 0;
  // True when a full-screen advert takes over the application, false when it gives it back.
  virtual ServiceEvent<bool>& OnApplicationStateChanged() = 0;
  virtual void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) = 0;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  [[nodiscard]] virtual bool IsTablet() const = 0;
  virtual ConsentService& Consent() = 0;

  // --- Views: `kind` is Banner or MRec ---
  virtual void CreateView(AdKind kind, const std::string& unit, AdPosition position) = 0;
  virtual void SetViewExtraParameter(AdKind kind, const std::string& unit, const std::string& key,
                                     const std::string& value) = 0;
  virtual void SetViewBackgroundColor(AdKind kind, const std::string& unit, AdColor color) = 0;
  virtual void StartViewAutoRefresh(AdKind kind, const std::string& unit) = 0;
  virtual void StopViewAutoRefresh(AdKind kind, const std::string& unit) = 0;
  virtual void ShowView(AdKind kind, const std::string& unit) = 0;
  virtual void HideView(AdKind kind, const std::string& unit) = 0;
  virtual void DestroyView(AdKind kind, const std::string& unit) = 0;
  virtual void UpdateViewPosition(AdKind kind, const std::string& unit, AdPosition position) = 0;

  // --- Full-screen adverts: `kind` is Interstitial, Rewarded or AppOpen ---
  virtual void LoadAd(AdKind kind, const std::string& unit) = 0;
  [[nodiscard]] virtual bool IsAdReady(AdKind kind, const std::string& unit) const = 0;
  virtual void ShowAd(AdKind kind, const std::string& unit, const std::string& placement) = 0;

  virtual MediationAdEvents& Events(AdKind kind) = 0;
};

}  // namespace dd
