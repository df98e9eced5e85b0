#pragma once
// The remote configuration service: defaults set asynchronously, a fetch from the server with a
// cache expiry, activation of the fetched values, typed values and the last fetch's status and
// time. Calls from the main thread; completions arrive on the service's own thread.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/RemoteValue.h"
#include "engine/services/Subscription.h"

namespace dd {

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };
[[nodiscard]] const char* ToString(FetchStatus status);

struct FetchInfo {
  FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
  std::chrono::system_clock::time_point fetchTime{};  // of the last successful fetch
  std::string failureReason;                          // of the last failed one
};

// How an asynchronous call ended. A faulted fetch still completes; the status tells why.
struct RemoteTaskResult {
  bool faulted = false;
  std::string error;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual CallHandle SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                      std::function<void(const RemoteTaskResult&)> done) = 0;
  // Asks the server unless the last successful fetch is younger than `cacheExpirySeconds`.
  virtual CallHandle FetchAsync(double cacheExpirySeconds,
                                std::function<void(const RemoteTaskResult&)> done) = 0;
  // Makes the last fetched values the ones GetValue answers; `done` gets whether any changed.
  virtual CallHandle ActivateAsync(std::function<void(const bool&)> done) = 0;
  [[nodiscard]] virtual RemoteValue GetValue(std::string_view key) const = 0;
  [[nodiscard]] virtual std::vector<std::string> Keys() const = 0;
  [[nodiscard]] virtual FetchInfo Info() const = 0;
};

}  // namespace dd
