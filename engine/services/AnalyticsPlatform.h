#pragma once
// The analytics platform: standard events with typed parameters and the four consent types. It
// must pass its asynchronous dependency check before it is used. Main thread, except the check's
// completion, which runs on the platform's own thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/Subscription.h"

namespace dd {

enum class PlatformLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
enum class DependencyStatus { Available, UnavailableMissing, UnavailableUpdateRequired, UnavailableOther };
enum class PlatformConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class PlatformConsentStatus { Granted, Denied };

[[nodiscard]] const char* ToString(PlatformLogLevel level);
[[nodiscard]] const char* ToString(DependencyStatus status);
[[nodiscard]] const char* ToString(PlatformConsentType type);
[[nodiscard]] const char* ToString(PlatformConsentStatus status);

struct PlatformParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

class AnalyticsPlatform {
 public:
  virtual ~AnalyticsPlatform() = default;
  virtual void SetLogLevel(PlatformLogLevel level) = 0;
  virtual CallHandle CheckAndFixDependencies(std::function<void(const DependencyStatus&)> done) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name, const std::vector<PlatformParameter>& parameters) = 0;
  virtual void SetConsent(const std::map<PlatformConsentType, PlatformConsentStatus>& consent) = 0;
};

}  // namespace dd
