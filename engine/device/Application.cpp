/*
 * Answers the game's questions about the running application and passes on focus changes and
 * low-memory warnings. A plugged-in provider comes first for reachability and web addresses, with
 * a fallback for each. Low-memory listeners sit in one list, and removal during a notification
 * only empties the entry, so the indexes of the running loop stay valid.
 */
#include "engine/device/Application.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace dd {

Application::Application(World& world, AppInfo info) : world_(world), info_(std::move(info)) {}

NetworkReachability Application::internetReachability() const {
  if (connectivity_) return connectivity_();
  if (const Device* d = world_.GetSystem<Device>()) return d->profile().reachability;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) {
    LogWarn("Application: asked to open an empty web address");
    return false;
  }
  openedUrls_.push_back(url);
  if (browser_)
    browser_(url);
  else
    LogInfo("Application: would open {}", url);
  return true;
}

void Application::SetFocus(bool focused) {
  // A repeated report of the same state stops here, so components hear only real changes.
  if (focused == focused_) return;
  focused_ = focused;
  world_.SendFocus(focused);
}

int Application::AddLowMemoryListener(Listener listener) {
  lowMemory_.push_back({nextListener_, std::move(listener)});
  return nextListener_++;
}

void Application::RemoveLowMemoryListener(int id) {
  for (Entry& e : lowMemory_)
    if (e.id == id) e.fn = nullptr;  // dropped from the list once no notification runs
  if (notifying_ == 0)
    lowMemory_.erase(
        std::remove_if(lowMemory_.begin(), lowMemory_.end(), [](const Entry& e) { return !e.fn; }),
        lowMemory_.end());
}

void Application::NotifyLowMemory() {
  // A count rather than a flag, since a listener may itself start another notification; only the
  // outermost one erases entries.
  ++notifying_;
  // By index: a listener may add others (told next time) or remove any.
  const std::size_t n = lowMemory_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (lowMemory_[i].fn) {
      // Adding a listener can also reallocate the list, which would move the callable while it
      // runs.
      Listener fn = lowMemory_[i].fn;  // survives its own removal
      fn();
    }
  }
  if (--notifying_ == 0)
    lowMemory_.erase(
        std::remove_if(lowMemory_.begin(), lowMemory_.end(), [](const Entry& e) { return !e.fn; }),
        lowMemory_.end());
}

}  // namespace dd
