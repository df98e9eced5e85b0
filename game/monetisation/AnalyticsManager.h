#pragma once
// The game's one analytics call, plus the pieces of the advert layer that report through the
// analytics event service. Main thread only: the event body is built in one shared buffer.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/AnalyticsEventService.h"
#include "game/monetisation/AdFormat.h"
#include "game/monetisation/AdImpressionData.h"
#include "game/monetisation/AnalyticsType.h"

namespace dd {
struct AdValue;
struct MediationAdInfo;
}  // namespace dd

namespace dd::game {

class AnalyticsManager {
 public:
  AnalyticsManager() = delete;

  // The service events go to; bound by the application, null sends nothing.
  static void Bind(AnalyticsEventService* service);
  [[nodiscard]] static AnalyticsEventService* Service() { return service_; }

  // Sends the event named after `type` with a nested JSON body built from `data`: the elements
  // ["A", "B", "C"] give {"A":{"B":"C"}}, a single element gives the bare string "A". Nothing is
  // sent for no elements.
  static void ReportCustomEvent(AnalyticsType type, std::span<const std::string> data);
  static void ReportCustomEvent(AnalyticsType type, std::initializer_list<std::string_view> data);

  // The body ReportCustomEvent sends for `data`, in the shared buffer (valid until the next call).
  // Each element is written as a JSON string, escaped, so any text gives valid JSON.
  static const std::string& BuildBody(std::span<const std::string_view> data);

  // An error report to the analytics event service (a failed queued action, a guarded block).
  static void ReportError(std::string_view condition, std::string_view message);

  // The advert settings that arrived from the remote configuration, as they arrived.
  static void ReportAdsRemoteConfig(std::string_view adsJson);

  // ---- advert revenue ----
  using AdFormat = game::AdFormat;
  // One impression's revenue, to the analytics platform (once it is ready), the attribution
  // service and the analytics event service, in that order.
  static void ReportRevenue_Primary(const MediationAdInfo& impression, AdFormat format);
  static void ReportRevenue_Secondary(const AdValue& value, const AdImpressionData& impression);
  [[nodiscard]] static AnalyticsAdType GetAdType(AdFormat format);
  // The placement a revenue report carries, if the format has one: the banners' kind, or the
  // latest full-screen request's placement.
  [[nodiscard]] static bool GetPlacementForReport(AdFormat format, std::string& placement);

  // Placement of the latest interstitial or rewarded request; attached to revenue reports.
  static inline std::string PlacementName;

 private:
  static void Send(AnalyticsType type, std::span<const std::string_view> data);

  static inline AnalyticsEventService* service_ = nullptr;
  static inline std::string stringBuilder;
};

}  // namespace dd::game
