#pragma once
// The whole game as one object: the stored settings, the simulated services, the world with
// every engine system, the content and the game's types. The dolldash executable, the scenario
// runner and the tests build the same game through it, headless or behind the window.
//
//   GameApp app(GameAppOptions{.fresh = true});
//   app.Start();               // scene 0: the loading bar, the advert layer
//   app.RunSeconds(10);        // ... the main scene
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/DeviceProfile.h"
#include "engine/services/ServicesConfig.h"

namespace dd {
class Application;
class Device;
class KeyValueStore;
class PlatformBridge;
class ServiceHub;
class World;
struct DesktopPlatformHooks;
}  // namespace dd

namespace dd::game {

struct GameAppOptions {
  // Headless runs step a fixed clock and the services' manual clock with it, so the same seed
  // and settings give the same run.
  bool headless = true;
  std::uint64_t seed = 1;
  // Stored settings and service logs; empty: the user's data folder.
  std::filesystem::path dataDir;
  // Stored settings in memory only: nothing is read or left behind.
  bool fresh = false;
  // The services' settings file (--services); without it, services.json in the data folder.
  std::optional<std::filesystem::path> servicesFile;
  // Settings given directly (tests); replaces the file.
  std::optional<ServicesConfig> services;
  // Service logs written to the data folder.
  bool writeServiceLogs = true;
  DeviceProfile device;
};

class GameApp {
 public:
  explicit GameApp(GameAppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Loads scene 0. False when it could not be built.
  bool Start();
  // One frame: the services' callbacks due by then are delivered, then the world runs.
  void Frame(float dt);
  void RunFrames(long frames, float dt = 1.0f / 60.0f);
  void RunSeconds(double seconds, float dt = 1.0f / 60.0f);

  [[nodiscard]] World& world() { return *world_; }
  [[nodiscard]] KeyValueStore& store() { return *store_; }
  [[nodiscard]] ServiceHub& services() { return *hub_; }
  [[nodiscard]] const GameAppOptions& options() const { return options_; }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }
  [[nodiscard]] long frames() const { return frames_; }

  // A few lines on what the run did: time, scene, level numbers, cash, analytics, adverts.
  [[nodiscard]] std::string Summary();

 private:
  void InstallSystems();
  void ConnectPlatform();

  GameAppOptions options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<ServiceHub> hub_;
  std::unique_ptr<World> world_;
  std::shared_ptr<DesktopPlatformHooks> hooks_;
  long frames_ = 0;
};

}  // namespace dd::game
