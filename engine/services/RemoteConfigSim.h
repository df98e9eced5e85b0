#pragma once
// The simulated remote configuration service. Its "server" is a JSON file (remote_config.json in
// the data folder unless the settings name another), read afresh at every fetch:
//   { "AdsSettings": { "NextInterstitialDelay": 20 }, "SomeFlag": true, "SomeCount": 3 }
// Strings are served as they are; numbers, booleans, objects and arrays as their JSON text. A
// fetch takes `latencySeconds`, and fails when the settings or the switch say so, when the device
// is offline, or when the file is not a JSON object (with a warning naming the file). A missing
// file is a server with no values. Completions arrive on the service's own thread.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/RemoteConfigService.h"
#include "engine/services/SimContext.h"
#include "engine/services/SimWorker.h"

namespace dd {

class ConnectivityService;

struct RemoteConfigConfig {
  std::filesystem::path file = "remote_config.json";  // relative paths are inside the data folder
  double latencySeconds = 0.5;                        // before the latency scale
  bool fail = false;
};

class RemoteConfigSim final : public RemoteConfigService {
 public:
  RemoteConfigSim(const RemoteConfigConfig& config, const std::filesystem::path& dataDir,
                  const SimContext& context, const ConnectivityService& connectivity);
  ~RemoteConfigSim() override;

  CallHandle SetDefaultsAsync(std::map<std::string, std::string> defaults,
                              std::function<void(const RemoteTaskResult&)> done) override;
  CallHandle FetchAsync(double cacheExpirySeconds,
                        std::function<void(const RemoteTaskResult&)> done) override;
  CallHandle ActivateAsync(std::function<void(const bool&)> done) override;
  [[nodiscard]] RemoteValue GetValue(std::string_view key) const override;
  [[nodiscard]] std::vector<std::string> Keys() const override;
  [[nodiscard]] FetchInfo Info() const override;

  // --- Simulator controls ---
  void Shutdown();
  void SetFailure(bool fail);
  [[nodiscard]] const std::filesystem::path& ServerFile() const { return file_; }

  // Reads a server file: nullopt with `error` set when it is unreadable or not a JSON object.
  [[nodiscard]] static std::optional<std::map<std::string, std::string>> ReadServer(
      const std::filesystem::path& file, std::string& error);

 private:
  const std::filesystem::path file_;
  const SimClock& clock_;
  ServiceLog& log_;
  const ConnectivityService& connectivity_;
  const double latencySeconds_;
  SimWorker worker_;

  mutable std::mutex mutex_;
  bool fail_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> active_;
  std::optional<std::map<std::string, std::string, std::less<>>> fetched_;  // not yet activated
  FetchInfo info_;
  double lastSuccessAt_ = -1.0;  // simulated time of the last successful fetch
};

}  // namespace dd
