#pragma once
// Values passed to and from the secondary advert network.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dd {

// Names the network reports itself under.
inline constexpr const char* kAdNetworkPlatformName = "SimNetwork";
inline constexpr const char* kAdNetworkLabel = "SimNetwork";

struct AdNetworkRequestConfiguration {
  bool tagForChildDirectedTreatment = false;
  std::vector<std::string> testDeviceIds;
};

struct AdNetworkInitStatus {
  std::map<std::string, bool> adapters;  // adapter name -> ready
};

// Extras the network understands: "npa" = "1" (non-personalised adverts) or "0";
// "collapsible" = "top" or "bottom" on a banner request (the first advert then opens expanded).
struct AdRequest {
  std::map<std::string, std::string> extras;
};

enum class ScreenOrientation { Portrait, Landscape };

struct AdSize {
  int width = 320;
  int height = 50;
  bool anchoredAdaptive = false;
};

enum class AdNetworkPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center".
[[nodiscard]] const char* ToString(AdNetworkPosition p);

struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  std::int64_t valueMicros = 0;  // revenue in millionths of the currency
  std::string currencyCode = "USD";
  Precision precision = Precision::Precise;
};

enum class AdNetworkErrorCode {
  InternalError = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3,
  AdAlreadyUsed = 4,
  AnotherAdShowing = 5,
  DisplayFailed = 6,
};

struct AdNetworkError {
  AdNetworkErrorCode code = AdNetworkErrorCode::InternalError;
  std::string message;
  std::string domain = "sim.network";
};

struct AdNetworkReward {
  std::string type = "coins";
  double amount = 1.0;
};

}  // namespace dd
