/*
 * Checks an address, records it and, depending on the settings and the display, starts an external
 * command with it. OpenUrl asks CheckUrl first and leaves the counters alone on a refusal. The ids
 * of started processes go into children_, which ReapChildren clears of finished ones at each
 * accepted address and once more on destruction, with the mutex held.
 */
#include "engine/services/BrowserSim.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/services/ServiceLog.h"

extern char** environ;

namespace dd {

namespace {
constexpr std::size_t kMaxUrlLength = 2048;
// CheckUrl lower-cases the scheme before comparing, so entries here must be lower case.
constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "market"};
}  // namespace

BrowserSim::BrowserSim(const BrowserConfig& config, ServiceLog& log) : config_(config), log_(log) {}

// Launchers that are still running are left to run; destruction does not wait for them.
BrowserSim::~BrowserSim() {
  std::lock_guard lock(mutex_);
  ReapChildren();
}

std::string BrowserSim::CheckUrl(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) return "the address is longer than 2048 characters";
  if (url.front() == '-') return "the address starts with '-'";
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is accepted; as signed chars they would be negative
    // and fail the first comparison. Null bytes are refused, so the argument built in OpenUrl
    // cannot be cut short.
    if (u < 0x21 || u == 0x7f) return "the address holds a space or a control character";
  }
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return "the address has no scheme";
  // Everything before the first colon is the scheme: "MAILTO:x" gives "MAILTO", then "mailto". A
  // leading colon gives an empty scheme, which is refused below.
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
    return "the scheme '" + scheme + "' is not one of http, https, mailto, market";
  }
  return {};
}

bool BrowserSim::HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}

void BrowserSim::ReapChildren() {
  // Never blocks: a launcher that is still running is looked at again next time.
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // waitpid gives 0 while the process runs, so its id stays. A finished process gives its id,
    // and an error gives -1; both remove the entry, so a failing id is not retried for ever.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool BrowserSim::OpenUrl(std::string_view url) {
  const std::string why = CheckUrl(url);
  if (!why.empty()) {
    LogWarn("browser: refused to open '{}': {}", url, why);
    log_.Write("device", "browser_refused", {{"url", url}, {"reason", why}});
    return false;
  }
  const bool launch = config_.launch == BrowserLaunch::Always ||
                      (config_.launch == BrowserLaunch::Auto && HasDisplay());
  std::lock_guard lock(mutex_);
  ReapChildren();
  last_ = std::string(url);
  ++count_;
  bool launched = false;
  if (launch) {
    // argv needs writable, null-terminated text, which neither the const settings nor a
    // string_view provides, hence the local copies.
    std::string command = config_.command;
    std::string argument(url);
    std::array<char*, 3> argv = {command.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc rather than errno goes to strerror.
    const int rc = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc == 0) {
      children_.push_back(pid);
      ++launched_;
      launched = true;
    } else {
      LogWarn("browser: could not start '{}': {}", command, std::strerror(rc));
    }
  }
  if (!launched) LogInfo("browser: would open {}", url);
  log_.Write("device", "browser", {{"url", url}, {"launched", launched}});
  // The result says that the address was accepted, so it is true even when nothing was launched or
  // the launch failed.
  return true;
}

std::optional<std::string> BrowserSim::LastUrl() const {
  std::lock_guard lock(mutex_);
  return last_;
}

int BrowserSim::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

int BrowserSim::Launched() const {
  std::lock_guard lock(mutex_);
  return launched_;
}

}  // namespace dd
