/*
 * Plays a remote configuration server out of a JSON file. Values pass through stages: a fetch
 * reads the file into fetched_, activation moves that into active_, and GetValue looks in active_
 * before defaults_. Calls that change state log or decide on the caller's thread and post the rest
 * to worker_. mutex_ guards the maps, the failure flag and the fetch status, and is let go before
 * a completion runs, so a listener may call back into the service. To see new values, a caller
 * waits for the fetch to complete before it activates.
 */
#include "engine/services/RemoteConfigSim.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ConnectivityService.h"
#include "engine/services/ServiceEvent.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

const char* ToString(FetchStatus status) {
  switch (status) {
    case FetchStatus::NoFetchYet: return "NoFetchYet";
    case FetchStatus::Pending: return "Pending";
    case FetchStatus::Success: return "Success";
    case FetchStatus::Failure: return "Failure";
  }
  return "Failure";
}

// Latency and scale are clamped to 0 separately, so two negative numbers cannot multiply into a
// real delay. 0.5 seconds at scale 2 waits 1 second.
RemoteConfigSim::RemoteConfigSim(const RemoteConfigConfig& config,
                                 const std::filesystem::path& dataDir, const SimContext& context,
                                 const ConnectivityService& connectivity)
    : file_(config.file.is_absolute() ? config.file : dataDir / config.file),
      clock_(context.clock),
      log_(context.log),
      connectivity_(connectivity),
      latencySeconds_(std::max(0.0, config.latencySeconds) * std::max(0.0, context.latencyScale)),
      worker_("dd-remote-cfg", context.clock),
      fail_(config.fail) {}

// Posted tasks use mutex_ and the maps, which are declared after worker_ and so destroyed before
// it. The worker has to be stopped here, while they still exist.
RemoteConfigSim::~RemoteConfigSim() { Shutdown(); }

void RemoteConfigSim::Shutdown() { worker_.Stop(); }

// Counts from the next fetch that the cache does not answer; one already posted keeps the outcome
// it was given.
void RemoteConfigSim::SetFailure(bool fail) {
  std::lock_guard lock(mutex_);
  fail_ = fail;
}

std::optional<std::map<std::string, std::string>> RemoteConfigSim::ReadServer(
    const std::filesystem::path& file, std::string& error) {
  std::map<std::string, std::string> values;
  std::error_code ec;
  // No file yields an empty map, not nullopt, so the fetch succeeds and activating it clears the
  // remote values. With ec passed, a check that errors also answers false and ends here instead of
  // throwing.
  if (!std::filesystem::exists(file, ec)) return values;
  std::ifstream in(file);
  if (!in) {
    error = "cannot read '" + file.string() + "'";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off; bad or empty text comes back as a discarded
  // value instead.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded()) {
    error = "'" + file.string() + "' is not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "'" + file.string() + "' must hold a JSON object of key: value";
    return std::nullopt;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    const auto& v = it.value();
    // dump() would wrap a string in quotes, so strings are copied directly; 20 becomes the text 20
    // and true the text true.
    if (v.is_string()) {
      values[it.key()] = v.get<std::string>();
    } else if (v.is_null()) {
      LogWarn("remote config: '{}': key '{}' is null; it is left out", file.string(), it.key());
    } else {
      values[it.key()] = v.dump();
    }
  }
  return values;
}

CallHandle RemoteConfigSim::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                             std::function<void(const RemoteTaskResult&)> done) {
  Completion<RemoteTaskResult> completion(std::move(done));
  // The count must be taken before the lambda below moves the map away.
  log_.Write("remote_config", "set_defaults", {{"count", defaults.size()}});
  worker_.Post(0.0, [this, completion, defaults = std::move(defaults)] {
    {
      std::lock_guard lock(mutex_);
      // Replaces the whole set, so keys from an earlier call do not survive. The target map has a
      // transparent comparator, which lets GetValue search by string_view.
      defaults_ = {defaults.begin(), defaults.end()};
    }
    completion.Invoke(RemoteTaskResult{});
  });
  return completion.Handle();
}

CallHandle RemoteConfigSim::FetchAsync(double cacheExpirySeconds,
                                       std::function<void(const RemoteTaskResult&)> done) {
  Completion<RemoteTaskResult> completion(std::move(done));
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    const double now = clock_.Now();
    // lastSuccessAt_ starts at -1, so nothing counts as cached before a first success. After a
    // success at 100 with an expiry of 60, a call at 159 is answered from the cache and one at 160
    // reads the file. The cached path leaves info_ as it was.
    if (lastSuccessAt_ >= 0.0 && now - lastSuccessAt_ < cacheExpirySeconds) {
      log_.Write("remote_config", "fetch", {{"cached", true}});
      worker_.Post(0.0, [completion] { completion.Invoke(RemoteTaskResult{}); });
      return completion.Handle();
    }
    info_.lastFetchStatus = FetchStatus::Pending;
    // Refusal and lack of network are settled at the time of the call, so going offline during the
    // latency does not fail this fetch. The file itself is read after the delay. An empty failure
    // text means go ahead.
    if (fail_) {
      failure = "the server refused the fetch (simulated failure)";
    } else if (!connectivity_.IsOnline()) {
      failure = "no network connection";
    }
  }
  log_.Write("remote_config", "fetch", {{"cached", false}, {"file", file_.string()}});
  worker_.Post(latencySeconds_, [this, completion, failure] {
    std::string error = failure;
    std::optional<std::map<std::string, std::string>> values;
    if (error.empty()) {
      // Read without the lock, so GetValue on another thread does not wait for the disk.
      values = ReadServer(file_, error);
      if (!values) LogWarn("remote config: fetch failed: {}", error);
    }
    {
      std::lock_guard lock(mutex_);
      if (values) {
        // Overwrites a fetched set that was never activated. A failed fetch leaves fetched_,
        // active_ and lastSuccessAt_ alone, so older values keep being served.
        fetched_.emplace(values->begin(), values->end());
        info_.lastFetchStatus = FetchStatus::Success;
        info_.fetchTime = std::chrono::system_clock::now();
        info_.failureReason.clear();
        lastSuccessAt_ = clock_.Now();
      } else {
        info_.lastFetchStatus = FetchStatus::Failure;
        info_.failureReason = error;
      }
    }
    if (values) {
      log_.Write("remote_config", "fetched", {{"values", *values}});
      completion.Invoke(RemoteTaskResult{});
    } else {
      log_.Write("remote_config", "fetch_failed", {{"reason", error}});
      completion.Invoke(RemoteTaskResult{true, error});
    }
  });
  return completion.Handle();
}

CallHandle RemoteConfigSim::ActivateAsync(std::function<void(const bool&)> done) {
  Completion<bool> completion(std::move(done));
  worker_.Post(0.0, [this, completion] {
    bool changed = false;
    {
      std::lock_guard lock(mutex_);
      // With nothing newly fetched, active_ stays and the answer is false.
      if (fetched_) {
        // The comparison has to come before the move empties the fetched map. The reset matters
        // too: a moved-from map would still count as present, and the next activation would wipe
        // active_.
        changed = *fetched_ != active_;
        active_ = std::move(*fetched_);
        fetched_.reset();
      }
    }
    log_.Write("remote_config", "activated", {{"changed", changed}});
    completion.Invoke(changed);
  });
  return completion.Handle();
}

// An activated key wins even when its text is empty. A key in neither map gives an empty Static
// value, which reads as 0 or false without a warning.
RemoteValue RemoteConfigSim::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) {
    return RemoteValue(it->second, RemoteValueSource::Remote, std::string(key));
  }
  if (auto it = defaults_.find(key); it != defaults_.end()) {
    return RemoteValue(it->second, RemoteValueSource::Default, std::string(key));
  }
  return RemoteValue({}, RemoteValueSource::Static, std::string(key));
}

// The set merges both maps, so a key present in each is listed once, in sorted order.
std::vector<std::string> RemoteConfigSim::Keys() const {
  std::lock_guard lock(mutex_);
  std::set<std::string> keys;
  for (const auto& [k, v] : active_) keys.insert(k);
  for (const auto& [k, v] : defaults_) keys.insert(k);
  return {keys.begin(), keys.end()};
}

FetchInfo RemoteConfigSim::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

}  // namespace dd
