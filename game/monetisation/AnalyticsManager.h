#pragma once
// The game's one analytics call, plus the pieces of the advert layer that report through the
// analytics event service. Main thread only: the event body is built in one shared buffer.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "game/monetisation/AnalyticsType.h"

namespace dd {
class AnalyticsEventService;
}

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

  // Placement of the latest interstitial or rewarded request; attached to revenue reports.
  static inline std::string PlacementName;

 private:
  static void Send(AnalyticsType type, std::span<const std::string_view> data);

  static inline AnalyticsEventService* service_ = nullptr;
  static inline std::string stringBuilder;
};

}  // namespace dd::game
