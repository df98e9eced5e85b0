#pragma once
// The simulated attribution service: records to attribution.jsonl and keeps the latest of each
// kind for tests and the scenario runner. Any thread.
#include <mutex>
#include <optional>

#include "engine/services/AttributionService.h"

namespace dd {

class ServiceLog;

class AttributionSim final : public AttributionService {
 public:
  explicit AttributionSim(ServiceLog& log);

  void TrackAdRevenue(const AttributionAdRevenue& revenue) override;
  void TrackThirdPartySharing(const ThirdPartySharing& sharing) override;

  [[nodiscard]] std::optional<AttributionAdRevenue> LastRevenue() const;
  [[nodiscard]] std::optional<ThirdPartySharing> LastSharing() const;
  [[nodiscard]] int RevenueCount() const;

 private:
  ServiceLog& log_;
  mutable std::mutex mutex_;
  std::optional<AttributionAdRevenue> lastRevenue_;
  std::optional<ThirdPartySharing> lastSharing_;
  int revenueCount_ = 0;
};

}  // namespace dd
