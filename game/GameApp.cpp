/*
 * Builds the whole game, steps it and takes it down. The constructor binds the settings store
 * first, then starts the service hub, then creates the world with its systems, wires world and hub
 * together, and last registers the types and installs the content. Each frame advances the hub
 * before the world. GameData and GameServices are reached through global bindings, so the
 * destructor undoes both, each before the object behind it is freed.
 */
#include "game/GameApp.h"

#include <sstream>

#include "engine/animation/AnimatorSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/InstallContent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Application.h"
#include "engine/device/DesktopPlatform.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/DataDir.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/core/GameData.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/AvoidAppOpen.h"
#include "game/monetisation/GameServices.h"
#include "game/registry.h"
#include "game/runner/FixedTouchField.h"

namespace dd::game {

GameApp::GameApp(GameAppOptions options) : options_(std::move(options)) {
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  Random::Global().Seed(options_.seed);

  if (options_.fresh) store_ = std::make_unique<MemoryStore>();
  else store_ = std::make_unique<SqliteStore>(SettingsFile(dataDir_));
  // Bound before the world and its content exist, since game code reaches the settings through
  // GameData's statics and is handed no store.
  GameData::Bind(store_.get());
  // What lives only as long as the application starts afresh with it.
  GameData::Temp_Coins = 0;
  GameData::SendIdleEvents = false;
  FixedTouchField::AllowTouch = true;
  FixedTouchField::Pressed = false;
  AnalyticsManager::PlacementName.clear();
  AvoidAppOpen::flag = true;

  ServicesConfig config = options_.services
                              ? *options_.services
                              : ServicesConfig::Load(dataDir_, options_.servicesFile);
  // Applied after the settings are chosen, so a headless run gets the manual clock even when the
  // file or the options ask for another mode.
  if (options_.headless) config.clock = SimClock::Mode::Manual;
  // The option can only turn logs off; settings that already say no logs stay that way.
  config.writeLogs = config.writeLogs && options_.writeServiceLogs;
  hub_ = std::make_unique<ServiceHub>(config, dataDir_);

  world_ = std::make_unique<World>();
  InstallSystems();
  ConnectPlatform();

  RegisterEngineTypes();
  RegisterGameTypes(TypeRegistry::Global());
  InstallContent(*world_);
}

GameApp::~GameApp() {
  // The world goes first: its adapters close their subscriptions while the services still run.
  world_.reset();
  GameServices::Unbind();
  hub_.reset();
  // Saved after the world and the hub are gone, so settings they change while closing are
  // included.
  if (store_) store_->Save();
  GameData::Bind(nullptr);
}

void GameApp::InstallSystems() {
  World& w = *world_;
  // ConnectPlatform dereferences the Device, Application and PlatformBridge added here, so all
  // three must be in the world before it runs.
  w.AddSystem<Device>(options_.device);
  w.AddSystem<Application>(w);
  w.AddSystem<PlatformBridge>();
  w.AddSystem<PhysicsWorld>(w);
  w.AddSystem<Input>(w);
  InstallTweens(w);
  InstallAnimators(w);
  InstallUiSystems(w);  // with the render world and the labels
  InstallAudioSystems(w);
}

void GameApp::ConnectPlatform() {
  World& w = *world_;
  // The callbacks below hold the hub by reference, so none of them may be called once the hub is
  // gone.
  ServiceHub& hub = *hub_;
  Application& app = *w.GetSystem<Application>();
  app.SetConnectivityProvider([&hub] {
    return hub.IsOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork
                          : NetworkReachability::NotReachable;
  });
  app.SetBrowserProvider([&hub](const std::string& url) { hub.Browser().OpenUrl(url); });
  PlatformBridge& bridge = *w.GetSystem<PlatformBridge>();
  hooks_ = InstallDesktopPlatform(bridge, *w.GetSystem<Device>(), app);
  // A pulse is recorded by the simulated vibrator; the window shakes its view for it.
  hooks_->vibrate = [&hub](std::int64_t ms) { hub.Vibrator().Vibrate(static_cast<int>(ms)); };
  hooks_->toast = [&hub](const std::string& text, bool isLong) {
    hub.Toast().Show(text, isLong ? ToastLength::Long : ToastLength::Short);
  };
  hooks_->wifiPicker = [&hub] { hub.WifiPicker().OpenPicker(); };

  GameServices services = GameServices::From(hub);
  // The bridge belongs to the world, not to the hub, so it is added by hand before the services
  // are bound.
  services.bridge = &bridge;
  GameServices::Bind(services);
}

bool GameApp::Start() { return world_->scenes().LoadSceneNow(0); }

void GameApp::Frame(float dt) {
  hub_->Advance(dt);
  world_->Frame(dt);
  ++frames_;
}

void GameApp::RunFrames(long frames, float dt) {
  // The quit request is checked before each frame, so a world that has already asked to quit runs
  // none.
  for (long i = 0; i < frames && !world_->quitRequested(); ++i) Frame(dt);
}

void GameApp::RunSeconds(double seconds, float dt) {
  // Adding 0.5 rounds to the nearest frame. The float 1/60 is slightly too large, so 10 s comes to
  // just under 600 and plain truncation would run 599 frames.
  RunFrames(static_cast<long>(seconds / dt + 0.5), dt);
}

std::string GameApp::Summary() {
  World& w = *world_;
  std::ostringstream out;
  out << "frames " << frames_ << ", game time " << w.time().time << " s, scene "
      << w.scenes().activeSceneIndex() << "\n";
  out << "level: VisibleLevelId " << GameData::VisibleLevelId() << ", LevelNo "
      << GameData::LevelNo() << ", LvlsRemaining " << GameData::LvlsRemaining() << ", Coins "
      << GameData::Coins() << "\n";
  out << "analytics: GameData " << hub_->CountAnalytics("GameData") << ", Monetization "
      << hub_->CountAnalytics("Monetization") << ", Extras " << hub_->CountAnalytics("Extras")
      << "\n";
  out << "adverts shown: interstitial " << hub_->AdvertsShown(AdKind::Interstitial)
      << ", rewarded " << hub_->AdvertsShown(AdKind::Rewarded) << ", app-open "
      << hub_->AdvertsShown(AdKind::AppOpen) << "; vibrations " << hub_->VibrationCount();
  return out.str();
}

}  // namespace dd::game
