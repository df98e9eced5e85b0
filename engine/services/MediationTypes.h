#pragma once
// Values and events of the primary advert mediation service.
#include <array>
#include <string>

#include "engine/services/AdTypes.h"
#include "engine/services/ConsentService.h"
#include "engine/services/ServiceEvent.h"

namespace dd {

// Names the mediation service reports itself under.
inline constexpr const char* kMediationPlatformName = "SimMediation";

struct MediationConfiguration {
  ConsentGeography consentGeography = ConsentGeography::Unknown;
  bool isTestModeEnabled = false;  // a registered test device
  std::string countryCode;
};

struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;         // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string networkName;      // the mediated network that served it
  std::string networkPlacement;
  std::string placement;        // as given to ShowAd
  std::string creativeIdentifier;
  double revenue = 0.0;         // US dollars for this impression
  std::string revenuePrecision = "exact";
  long latencyMillis = 0;
};

enum class MediationErrorCode {
  Unspecified = -1,
  NoFill = 204,
  NetworkError = -1009,
  NotInitialized = -5,
  InvalidAdUnit = -6,
  AdNotReady = -24,
  DisplayFailed = -23,
  FullscreenAlreadyShowing = -25,
};

struct MediationAdError {
  MediationErrorCode code = MediationErrorCode::Unspecified;
  std::string message;
  int mediatedNetworkErrorCode = 0;
  std::string mediatedNetworkErrorMessage;
};

struct MediationReward {
  std::string label = "coins";
  int amount = 1;
};

// The events of one format. A view raises Loaded, LoadFailed, RevenuePaid and Clicked; a
// full-screen advert also Displayed, Hidden and DisplayFailed; a rewarded one also
// ReceivedReward (before Hidden, and only when watched to the end).
struct MediationAdEvents {
  ServiceEvent<std::string, MediationAdInfo> OnLoaded;
  ServiceEvent<std::string, MediationAdError> OnLoadFailed;
  ServiceEvent<std::string, MediationAdInfo> OnDisplayed;
  ServiceEvent<std::string, MediationAdInfo> OnHidden;
  ServiceEvent<std::string, MediationAdError, MediationAdInfo> OnDisplayFailed;
  ServiceEvent<std::string, MediationAdInfo> OnRevenuePaid;
  ServiceEvent<std::string, MediationAdInfo> OnClicked;
  ServiceEvent<std::string, MediationReward, MediationAdInfo> OnReceivedReward;

  void CloseAll() {
    OnLoaded.CloseAll();
    OnLoadFailed.CloseAll();
    OnDisplayed.CloseAll();
    OnHidden.CloseAll();
    OnDisplayFailed.CloseAll();
    OnRevenuePaid.CloseAll();
    OnClicked.CloseAll();
    OnReceivedReward.CloseAll();
  }
};

using AdColor = std::array<float, 4>;  // red, green, blue, alpha in 0..1

// "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN".
[[nodiscard]] const char* MediationFormatLabel(AdKind kind);

}  // namespace dd
