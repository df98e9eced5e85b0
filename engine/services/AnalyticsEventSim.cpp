/*
 * Takes analytics reports in three shapes, writes each to the "analytics" log and then keeps a
 * copy in memory for queries. The Report methods build their log fields first and pass a record
 * stamped with the clock's time to Keep, the one place that changes the counters and the queue of
 * recent records. Keep and the queries share one mutex, but the log is written before it is taken,
 * so two threads reporting at once may appear in one order in the log and in the other in the
 * queue.
 */
#include "engine/services/AnalyticsEventSim.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

namespace {
// Keep drops from the front beyond this many records, which bounds the memory; the counters still
// include records that have left the queue.
constexpr std::size_t kKept = 4096;
}  // namespace

const char* ToString(AnalyticsAdType type) {
  switch (type) {
    case AnalyticsAdType::Banner: return "banner";
    case AnalyticsAdType::MediumRectangle: return "medium_rectangle";
    case AnalyticsAdType::Interstitial: return "interstitial";
    case AnalyticsAdType::Rewarded: return "rewarded";
    case AnalyticsAdType::Native: return "native";
    case AnalyticsAdType::Other: return "other";
  }
  return "other";
}

AnalyticsEventSim::AnalyticsEventSim(const SimClock& clock, ServiceLog& log)
    : clock_(clock), log_(log) {}

void AnalyticsEventSim::Keep(AnalyticsRecord record) {
  std::lock_guard lock(mutex_);
  switch (record.kind) {
    case AnalyticsRecord::Kind::Event: {
      auto it = counts_.find(record.name);
      if (it == counts_.end()) it = counts_.emplace(record.name, 0).first;
      ++it->second;
      break;
    }
    case AnalyticsRecord::Kind::AdRevenue: ++revenueCount_; break;
    case AnalyticsRecord::Kind::Error: ++errorCount_; break;
  }
  // The move has to follow the switch, which still reads the record's kind and name.
  recent_.push_back(std::move(record));
  // Each call adds one record, so removing one is enough: the 4097th push makes the size 4097 and
  // the pop brings it back to 4096.
  if (recent_.size() > kKept) recent_.pop_front();
}

void AnalyticsEventSim::ReportEvent(std::string_view name, std::string_view jsonBody) {
  LogFields fields{{"name", name}, {"body", jsonBody}};
  // The last argument turns parse exceptions off, so a bad body comes back as a discarded value
  // instead of throwing into the caller.
  const auto parsed = LogFields::parse(jsonBody, nullptr, false);
  if (parsed.is_discarded()) {
    LogWarn("analytics: event '{}' has a body that is not JSON: {}", name, jsonBody);
    fields["json"] = false;
  } else {
    fields["parsed"] = parsed;
  }
  log_.Write("analytics", "event", fields);
  Keep({AnalyticsRecord::Kind::Event, std::string(name), std::string(jsonBody), clock_.Now()});
}

void AnalyticsEventSim::ReportAdRevenue(const AnalyticsAdRevenue& revenue) {
  LogFields fields{{"revenue", revenue.revenue},   {"currency", revenue.currency},
                   {"type", ToString(revenue.type)}, {"network", revenue.network},
                   {"unit", revenue.unitId}};
  if (revenue.placement) fields["placement"] = *revenue.placement;
  log_.Write("analytics", "ad_revenue", fields);
  Keep({AnalyticsRecord::Kind::AdRevenue, "ad_revenue", fields.dump(), clock_.Now()});
}

void AnalyticsEventSim::ReportError(std::string_view condition, std::string_view details) {
  log_.Write("analytics", "error", {{"condition", condition}, {"details", details}});
  Keep({AnalyticsRecord::Kind::Error, std::string(condition), std::string(details), clock_.Now()});
}

std::optional<AnalyticsRecord> AnalyticsEventSim::Last() const {
  std::lock_guard lock(mutex_);
  if (recent_.empty()) return std::nullopt;
  return recent_.back();
}

int AnalyticsEventSim::Count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  // A lookup with find adds no entry, so asking for a name that was never reported gives 0 and
  // leaves the map as it was.
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

int AnalyticsEventSim::RevenueCount() const {
  std::lock_guard lock(mutex_);
  return revenueCount_;
}

int AnalyticsEventSim::ErrorCount() const {
  std::lock_guard lock(mutex_);
  return errorCount_;
}

std::vector<AnalyticsRecord> AnalyticsEventSim::Recent(std::size_t count) const {
  std::lock_guard lock(mutex_);
  // Clamping keeps the start iterator inside the queue: with 3 records and a count of 10, n is 3
  // and all three are returned.
  const std::size_t n = std::min(count, recent_.size());
  return {recent_.end() - static_cast<std::ptrdiff_t>(n), recent_.end()};
}

}  // namespace dd
