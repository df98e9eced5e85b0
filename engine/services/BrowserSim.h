#pragma once
// The simulated system browser. Every address is recorded (device.jsonl). When a display exists
// (DISPLAY or WAYLAND_DISPLAY is set) it is also opened with `xdg-open`, started directly with
// the address as its single argument, never through a shell. Only http, https, mailto and
// market addresses are accepted, without spaces or control characters and not starting with
// "-", so that nothing in an address can become an option or a command.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/services/BrowserService.h"

namespace dd {

class ServiceLog;

enum class BrowserLaunch { Auto, Never, Always };  // Auto: when a display exists

struct BrowserConfig {
  BrowserLaunch launch = BrowserLaunch::Auto;
  std::string command = "xdg-open";  // looked up on PATH unless it holds a '/'
};

class BrowserSim final : public BrowserService {
 public:
  BrowserSim(const BrowserConfig& config, ServiceLog& log);
  ~BrowserSim() override;
  BrowserSim(const BrowserSim&) = delete;
  BrowserSim& operator=(const BrowserSim&) = delete;

  bool OpenUrl(std::string_view url) override;

  [[nodiscard]] std::optional<std::string> LastUrl() const;
  [[nodiscard]] int Count() const;     // addresses accepted
  [[nodiscard]] int Launched() const;  // of those, handed to the command

  // Empty when `url` may be opened; otherwise why not.
  [[nodiscard]] static std::string CheckUrl(std::string_view url);
  [[nodiscard]] static bool HasDisplay();

 private:
  void ReapChildren();  // caller holds the lock

  const BrowserConfig config_;
  ServiceLog& log_;
  mutable std::mutex mutex_;
  std::optional<std::string> last_;
  int count_ = 0;
  int launched_ = 0;
  std::vector<pid_t> children_;
};

}  // namespace dd
