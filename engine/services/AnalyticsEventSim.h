#pragma once
// The simulated analytics event service: records what it receives in analytics.jsonl and keeps
// what the scenario runner asks about (the last record, counts by event name). A body that is
// not JSON is still recorded, with a warning, as the real service would show it broken. Any
// thread.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AnalyticsEventService.h"

namespace dd {

class ServiceLog;
class SimClock;

struct AnalyticsRecord {
  enum class Kind { Event, AdRevenue, Error };
  Kind kind = Kind::Event;
  std::string name;  // event name; "ad_revenue"; or the error's condition
  std::string body;  // JSON body; the revenue record as JSON; or the error's details
  double simTime = 0.0;
};

class AnalyticsEventSim final : public AnalyticsEventService {
 public:
  AnalyticsEventSim(const SimClock& clock, ServiceLog& log);

  void ReportEvent(std::string_view name, std::string_view jsonBody) override;
  void ReportAdRevenue(const AnalyticsAdRevenue& revenue) override;
  void ReportError(std::string_view condition, std::string_view details) override;

  [[nodiscard]] std::optional<AnalyticsRecord> Last() const;
  // Events (not revenue or errors) with this name so far.
  [[nodiscard]] int Count(std::string_view name) const;
  [[nodiscard]] int RevenueCount() const;
  [[nodiscard]] int ErrorCount() const;
  // The latest records, oldest first (at most the last 4096 are kept).
  [[nodiscard]] std::vector<AnalyticsRecord> Recent(std::size_t count) const;

 private:
  void Keep(AnalyticsRecord record);

  const SimClock& clock_;
  ServiceLog& log_;
  mutable std::mutex mutex_;
  std::deque<AnalyticsRecord> recent_;
  std::map<std::string, int, std::less<>> counts_;
  int revenueCount_ = 0;
  int errorCount_ = 0;
};

}  // namespace dd
