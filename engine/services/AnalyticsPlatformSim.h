#pragma once
// The simulated analytics platform. Its dependency check answers after `checkSeconds` with
// Available, or UnavailableMissing when the settings say the device lacks it. Events logged
// before it is available or while collection is off are dropped (and recorded as dropped), as
// the real platform drops them. Records go to platform.jsonl.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/AnalyticsPlatform.h"
#include "engine/services/SimContext.h"
#include "engine/services/SimWorker.h"

namespace dd {

struct AnalyticsPlatformConfig {
  bool available = true;
  double checkSeconds = 0.3;  // before the latency scale
};

struct PlatformEventRecord {
  std::string name;
  std::vector<PlatformParameter> parameters;
};

class AnalyticsPlatformSim final : public AnalyticsPlatform {
 public:
  AnalyticsPlatformSim(const AnalyticsPlatformConfig& config, const SimContext& context);
  ~AnalyticsPlatformSim() override;

  void SetLogLevel(PlatformLogLevel level) override;
  CallHandle CheckAndFixDependencies(std::function<void(const DependencyStatus&)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, const std::vector<PlatformParameter>& parameters) override;
  void SetConsent(const std::map<PlatformConsentType, PlatformConsentStatus>& consent) override;

  // --- Simulator controls and queries ---
  void Shutdown();
  void SetAvailable(bool available);  // the answer of the next dependency checks
  [[nodiscard]] std::optional<PlatformEventRecord> LastEvent() const;
  [[nodiscard]] int Count(std::string_view name) const;
  [[nodiscard]] int DroppedCount() const;
  [[nodiscard]] std::optional<PlatformConsentStatus> Consent(PlatformConsentType type) const;
  [[nodiscard]] PlatformLogLevel LogLevel() const;

 private:
  ServiceLog& log_;
  const double latencyScale_;
  const double checkSeconds_;
  SimWorker worker_;
  mutable std::mutex mutex_;
  bool available_;
  bool ready_ = false;  // a check answered Available
  bool collecting_ = true;
  PlatformLogLevel level_ = PlatformLogLevel::Warning;
  std::optional<PlatformEventRecord> last_;
  std::map<std::string, int, std::less<>> counts_;
  int dropped_ = 0;
  std::map<PlatformConsentType, PlatformConsentStatus> consent_;
};

}  // namespace dd
