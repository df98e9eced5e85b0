#pragma once
// The attribution service: advert revenue records and third-party data sharing with granular
// options per partner. Fire and forget; main thread.
#include <map>
#include <optional>
#include <string>

namespace dd {

// The service's identifiers for the two advert sources it knows.
inline constexpr const char* kAttributionSourcePrimary = "sim_mediation";
inline constexpr const char* kAttributionSourceSecondary = "sim_network";

struct AttributionAdRevenue {
  std::string source;  // kAttributionSourcePrimary or kAttributionSourceSecondary
  double revenue = 0.0;
  std::string currency = "USD";
  std::string network;
  std::string unit;
  std::string placement;
};

struct ThirdPartySharing {
  std::optional<bool> enabled;  // unset: leave sharing as it is, send only the options
  // partner -> option -> value, e.g. "partner_x" -> {"eea": "1"}
  std::map<std::string, std::map<std::string, std::string>> granularOptions;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
  virtual void TrackThirdPartySharing(const ThirdPartySharing& sharing) = 0;
};

}  // namespace dd
