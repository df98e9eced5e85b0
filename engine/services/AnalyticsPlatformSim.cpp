/*
 * Simulates an analytics platform that keeps events only once a dependency check has passed and
 * while collection is on. CheckAndFixDependencies posts a delayed job to the worker; the job sets
 * ready_ and then runs the caller's completion, and LogEvent reads ready_ and collecting_ to keep
 * or drop each event. One mutex guards the state that callers and the worker share, and it is
 * released before log writes and before the completion runs.
 */
#include "engine/services/AnalyticsPlatformSim.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/ServiceEvent.h"
#include "engine/services/ServiceLog.h"

namespace dd {

const char* ToString(PlatformLogLevel level) {
  switch (level) {
    case PlatformLogLevel::Verbose: return "verbose";
    case PlatformLogLevel::Debug: return "debug";
    case PlatformLogLevel::Info: return "info";
    case PlatformLogLevel::Warning: return "warning";
    case PlatformLogLevel::Error: return "error";
    case PlatformLogLevel::Assert: return "assert";
  }
  return "warning";
}

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableMissing: return "unavailable_missing";
    case DependencyStatus::UnavailableUpdateRequired: return "unavailable_update_required";
    case DependencyStatus::UnavailableOther: return "unavailable_other";
  }
  return "unavailable_other";
}

const char* ToString(PlatformConsentType type) {
  switch (type) {
    case PlatformConsentType::AdStorage: return "ad_storage";
    case PlatformConsentType::AnalyticsStorage: return "analytics_storage";
    case PlatformConsentType::AdUserData: return "ad_user_data";
    case PlatformConsentType::AdPersonalization: return "ad_personalization";
  }
  return "ad_storage";
}

const char* ToString(PlatformConsentStatus status) {
  return status == PlatformConsentStatus::Granted ? "granted" : "denied";
}

namespace {
// The platform's naming rule: a letter first, then letters, digits and underscores, at most 40.
bool IsValidEventName(std::string_view name) {
  // The empty test must come before name[0] is read. The cast matters because std::isalpha is
  // undefined for a negative char, which a non-ASCII byte can be. A name of 40 characters passes,
  // one of 41 does not.
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

LogFields ParametersJson(const std::vector<PlatformParameter>& parameters) {
  LogFields out = LogFields::object();
  for (const auto& p : parameters) {
    // The visit stores the value with its own type, so numbers stay numbers in the JSON. If two
    // parameters share a name, the later one replaces the earlier.
    std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  }
  return out;
}
}  // namespace

// A negative latency scale is raised to 0, which makes the check's delay zero. With the default
// 0.3 seconds and a scale of 0.5 the check answers after 0.15.
AnalyticsPlatformSim::AnalyticsPlatformSim(const AnalyticsPlatformConfig& config,
                                           const SimContext& context)
    : log_(context.log),
      latencyScale_(std::max(0.0, context.latencyScale)),
      checkSeconds_(config.checkSeconds),
      worker_("dd-platform", context.clock),
      available_(config.available) {}

// Jobs on the worker use the mutex and the state, which are declared after worker_ and so are
// destroyed before it. Stopping the worker here happens while they still exist.
AnalyticsPlatformSim::~AnalyticsPlatformSim() { Shutdown(); }

void AnalyticsPlatformSim::Shutdown() { worker_.Stop(); }

void AnalyticsPlatformSim::SetLogLevel(PlatformLogLevel level) {
  {
    std::lock_guard lock(mutex_);
    level_ = level;
  }
  log_.Write("platform", "log_level", {{"level", ToString(level)}});
}

PlatformLogLevel AnalyticsPlatformSim::LogLevel() const {
  std::lock_guard lock(mutex_);
  return level_;
}

CallHandle AnalyticsPlatformSim::CheckAndFixDependencies(
    std::function<void(const DependencyStatus&)> done) {
  Completion<DependencyStatus> completion(std::move(done));
  log_.Write("platform", "dependency_check");
  worker_.Post(checkSeconds_ * latencyScale_, [this, completion] {
    DependencyStatus status;
    {
      std::lock_guard lock(mutex_);
      // Availability is read when the job runs, not when the check was requested, so a
      // SetAvailable call during the delay changes this answer.
      status = available_ ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
      // Readiness is never taken back: after one check has passed, a later one that reports
      // UnavailableMissing still leaves events being accepted.
      ready_ = ready_ || available_;
    }
    log_.Write("platform", "dependency_status", {{"status", ToString(status)}});
    // The lock must be released by now, because the callback may call LogEvent or SetConsent,
    // which take the same non-recursive mutex. ready_ is already set, so events logged from the
    // callback after an Available answer are not dropped as too early.
    completion.Invoke(status);
  });
  return completion.Handle();
}

void AnalyticsPlatformSim::SetAvailable(bool available) {
  std::lock_guard lock(mutex_);
  available_ = available;
}

void AnalyticsPlatformSim::SetAnalyticsCollectionEnabled(bool enabled) {
  {
    std::lock_guard lock(mutex_);
    collecting_ = enabled;
  }
  log_.Write("platform", "collection", {{"enabled", enabled}});
}

void AnalyticsPlatformSim::LogEvent(std::string_view name,
                                    const std::vector<PlatformParameter>& parameters) {
  const char* dropped = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Readiness is tested first, so an event that fails both conditions is recorded as "not_ready"
    // and counted once.
    if (!ready_) {
      dropped = "not_ready";
    } else if (!collecting_) {
      dropped = "collection_off";
    }
    if (dropped) ++dropped_;
  }
  // A bad name only earns a warning; the event then goes on to be kept or dropped like one with a
  // valid name.
  if (!IsValidEventName(name)) {
    LogWarn("analytics platform: event name '{}' breaks the naming rule (a letter, then letters, "
            "digits or '_', at most 40)",
            name);
  }
  if (dropped) {
    // Going through string_view compares the text rather than the pointers. An event dropped
    // because collection is off gets no warning, only the log record below.
    if (std::string_view(dropped) == "not_ready") {
      LogWarn("analytics platform: event '{}' logged before the dependency check passed; dropped",
              name);
    }
    log_.Write("platform", "dropped", {{"name", name}, {"reason", dropped}});
    return;
  }
  // The parameters are turned into JSON only when the log will write them; the in-memory record
  // and the count below are updated either way.
  if (log_.enabled())
    log_.Write("platform", "event", {{"name", name}, {"parameters", ParametersJson(parameters)}});
  std::lock_guard lock(mutex_);
  // Written over in place: an impression's event comes during play, with the same parameters.
  if (!last_) last_.emplace();
  last_->name.assign(name);
  last_->parameters = parameters;
  // The map's transparent comparison lets find take the string_view directly, so a key string is
  // built only the first time a name is seen.
  auto it = counts_.find(name);
  if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
  ++it->second;
}

void AnalyticsPlatformSim::SetConsent(
    const std::map<PlatformConsentType, PlatformConsentStatus>& consent) {
  LogFields fields = LogFields::object();
  {
    std::lock_guard lock(mutex_);
    for (const auto& [type, status] : consent) {
      // Types absent from this call keep their earlier status, while the log record lists only the
      // types passed now.
      consent_[type] = status;
      fields[ToString(type)] = ToString(status);
    }
  }
  log_.Write("platform", "consent", fields);
}

std::optional<PlatformEventRecord> AnalyticsPlatformSim::LastEvent() const {
  std::lock_guard lock(mutex_);
  return last_;
}

int AnalyticsPlatformSim::Count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

int AnalyticsPlatformSim::DroppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::optional<PlatformConsentStatus> AnalyticsPlatformSim::Consent(PlatformConsentType type) const {
  std::lock_guard lock(mutex_);
  auto it = consent_.find(type);
  // An empty result means the type was never set, which callers can tell apart from Denied.
  if (it == consent_.end()) return std::nullopt;
  return it->second;
}

}  // namespace dd
