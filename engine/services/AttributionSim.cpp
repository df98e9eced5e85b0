/*
 * Writes advert revenue and data-sharing calls to the "attribution" log, then keeps the latest of
 * each and a count of revenue records. Both Track methods log before taking the mutex, and store
 * their copy under it; the queries lock the same mutex and return copies, which are empty until
 * the first call of that kind.
 */
#include "engine/services/AttributionSim.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceLog.h"

namespace dd {

AttributionSim::AttributionSim(ServiceLog& log) : log_(log) {}

void AttributionSim::TrackAdRevenue(const AttributionAdRevenue& revenue) {
  // An unknown source is only warned about: the record is still logged, stored and counted.
  if (revenue.source != kAttributionSourcePrimary && revenue.source != kAttributionSourceSecondary) {
    LogWarn("attribution: advert revenue from unknown source '{}'", revenue.source);
  }
  // Revenue arrives with every impression, during play: the fields are built for a log that writes.
  if (log_.enabled())
    log_.Write("attribution", "ad_revenue",
               {{"source", revenue.source}, {"revenue", revenue.revenue},
                {"currency", revenue.currency}, {"network", revenue.network},
                {"unit", revenue.unit}, {"placement", revenue.placement}});
  std::lock_guard lock(mutex_);
  lastRevenue_ = revenue;
  ++revenueCount_;
}

void AttributionSim::TrackThirdPartySharing(const ThirdPartySharing& sharing) {
  LogFields fields{{"granular", sharing.granularOptions}};
  // Leaving the key out keeps "unset" distinct from an explicit false in the log.
  if (sharing.enabled) fields["enabled"] = *sharing.enabled;
  log_.Write("attribution", "third_party_sharing", fields);
  std::lock_guard lock(mutex_);
  lastSharing_ = sharing;
}

std::optional<AttributionAdRevenue> AttributionSim::LastRevenue() const {
  std::lock_guard lock(mutex_);
  return lastRevenue_;
}

std::optional<ThirdPartySharing> AttributionSim::LastSharing() const {
  std::lock_guard lock(mutex_);
  return lastSharing_;
}

int AttributionSim::RevenueCount() const {
  std::lock_guard lock(mutex_);
  return revenueCount_;
}

}  // namespace dd
