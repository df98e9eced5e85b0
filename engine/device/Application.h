#pragma once
// The running application: who it is, whether the internet is reachable, opening web addresses,
// focus, the platform's low-memory warning and quitting.
//
//   auto& app = world.AddSystem<Application>(world, AppInfo{...});
//
// Reachability and the browser are providers the services layer plugs in; without them the device
// profile's reachability answers and opened addresses are only recorded.
#include <functional>
#include <string>
#include <vector>

#include "engine/device/DeviceProfile.h"
#include "engine/scene/World.h"

namespace dd {

struct AppInfo {
  std::string version = "1.0.0";
  std::string identifier = "com.dolldash.game";  // the store's package identifier
  std::string productName = "DollDash";
};

class Application final : public WorldSystem {
 public:
  using ConnectivityProvider = std::function<NetworkReachability()>;
  using BrowserProvider = std::function<void(const std::string& url)>;
  using Listener = std::function<void()>;

  explicit Application(World& world, AppInfo info = {});

  [[nodiscard]] const std::string& version() const { return info_.version; }
  [[nodiscard]] const std::string& identifier() const { return info_.identifier; }
  [[nodiscard]] const std::string& productName() const { return info_.productName; }

  // ---- reachability ----
  void SetConnectivityProvider(ConnectivityProvider provider) {
    connectivity_ = std::move(provider);
  }
  [[nodiscard]] NetworkReachability internetReachability() const;

  // ---- web addresses ----
  void SetBrowserProvider(BrowserProvider provider) { browser_ = std::move(provider); }
  // False (and a warning) for an empty address; every opened address is recorded.
  bool OpenURL(const std::string& url);
  [[nodiscard]] const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // ---- focus ----
  [[nodiscard]] bool focused() const { return focused_; }
  // Tells every running component (OnFocus) when focus really changes.
  void SetFocus(bool focused);

  // ---- low memory ----
  // The returned id removes the listener again; listeners may add or remove listeners while
  // being told.
  int AddLowMemoryListener(Listener listener);
  void RemoveLowMemoryListener(int id);
  // The platform warns that memory runs low.
  void NotifyLowMemory();

  // ---- quitting ----
  // Asks the main loop to end; it tells the components (OnQuit) before it does.
  void Quit() { world_.RequestQuit(); }

 private:
  World& world_;
  AppInfo info_;
  ConnectivityProvider connectivity_;
  BrowserProvider browser_;
  std::vector<std::string> openedUrls_;
  bool focused_ = true;
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> lowMemory_;
  int nextListener_ = 1;
  int notifying_ = 0;
};

}  // namespace dd
