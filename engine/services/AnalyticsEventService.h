#pragma once
// The analytics event service: the game's custom events (a name and a JSON text), advert revenue
// records and error reports. Fire and forget; main thread.
#include <optional>
#include <string>
#include <string_view>

namespace dd {

enum class AnalyticsAdType { Banner, MediumRectangle, Interstitial, Rewarded, Native, Other };
[[nodiscard]] const char* ToString(AnalyticsAdType type);

struct AnalyticsAdRevenue {
  double revenue = 0.0;
  std::string currency = "USD";
  AnalyticsAdType type = AnalyticsAdType::Other;
  std::string network;
  std::string unitId;
  std::optional<std::string> placement;
};

class AnalyticsEventService {
 public:
  virtual ~AnalyticsEventService() = default;
  // `jsonBody` is sent as given; the service expects a JSON text (object or string).
  virtual void ReportEvent(std::string_view name, std::string_view jsonBody) = 0;
  virtual void ReportAdRevenue(const AnalyticsAdRevenue& revenue) = 0;
  virtual void ReportError(std::string_view condition, std::string_view details) = 0;
};

}  // namespace dd
