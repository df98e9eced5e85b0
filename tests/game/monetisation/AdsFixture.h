#pragma once
// A world with the advert layer on the simulated networks, on the manual service clock, so every
// callback arrives on the networks' own threads at a known game time. Each test has its own data
// folder (the remote configuration's server file and the service records live there).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

// A data folder of its own for the running test, emptied first.
inline std::filesystem::path TestDataDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("dd-monet-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The records of one service channel ("ads", "platform", ...) in `dir`, oldest first; the
// services write them only with `writeLogs` on.
inline std::vector<nlohmann::json> ServiceRecords(const std::filesystem::path& dir,
                                                  const std::string& channel) {
  std::vector<nlohmann::json> out;
  std::ifstream in(dir / (channel + ".jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The remote configuration's server, as a JSON text.
inline void WriteRemoteConfig(const std::filesystem::path& dir, const std::string& json) {
  std::ofstream(dir / "remote_config.json") << json;
}

class AdsFixture : public testing::Test {
 protected:
  static ServicesConfig TestConfig() {
    ServicesConfig c;
    c.clock = SimClock::Mode::Manual;
    c.writeLogs = false;
    c.seed = 11;
    c.browser.launch = BrowserLaunch::Never;  // addresses are only recorded
    return c;
  }

  void SetUp() override {
    GameData::Bind(&store);
    dataDir = TestDataDir();
  }
  void TearDown() override {
    world.reset();
    GameServices::Unbind();
    hub.reset();
    ThreadDispatcher::RunQueued();  // what the last world left behind goes now
    GameData::Bind(nullptr);
  }

  // Ends this world and starts afresh, as a first run of the application or the next one.
  void Restart(bool firstRun) {
    TearDown();
    if (firstRun) store.DeleteAll();
    SetUp();
  }

  // Builds the services and the advert layer; `settings` become its DefaultAdsSettings.
  void Start(const ServicesConfig& config = TestConfig(), AdsRemoteSettings settings = {}) {
    hub = std::make_unique<ServiceHub>(config, dataDir);
    GameServices::Bind(GameServices::From(*hub));
    world = std::make_unique<World>();
    world->AddSystem<Application>(*world);
    InstallTweens(*world);
    InstallUiSystems(*world);
    world->BeginBuild();
    SceneObject* obj = world->CreateObject("AdsManager");
    primary = obj->AddComponent<AdNetworkPrimary>();
    secondary = obj->AddComponent<AdNetworkSecondary>();
    review = obj->AddComponent<InAppReviewManager>();
    ads = obj->AddComponent<AdsManager>();
    ads->Primary = primary;
    ads->Secondary = secondary;
    ads->InAppReview = review;
    ads->DefaultAdsSettings = settings;
    ads->PrimaryBanner = "p-banner";
    ads->PrimaryMrec = "p-mrec";
    ads->PrimaryInterstitial = "p-inter";
    ads->PrimaryRewarded = "p-rewarded";
    ads->PrimaryAppopen = "p-appopen";
    ads->BannerID = "s-banner";
    ads->InterstitialID = "s-inter";
    ads->RewardedID = "s-rewarded";
    ads->AppOpenID = "s-appopen";
    configure(*ads);
    world->EndBuild();
  }

  // Game time and service time move together, one 60th of a second per frame.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      hub->Advance(1.0 / 60.0);
      world->Frame(1.0f / 60.0f);
    }
  }
  // Until `pred` holds, for at most `seconds`.
  template <class P>
  bool RunUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0) && !pred(); ++i) Run(1.0 / 60.0);
    return pred();
  }
  // Both networks have started and answer.
  bool NetworksReady() { return primary->isInitialized && secondary->isInitialized; }

  LogCapture logs;  // the advert layer's start-up notes
  MemoryStore store;
  std::filesystem::path dataDir;
  // Set before Start: more authored values of the advert layer.
  std::function<void(AdsManager&)> configure = [](AdsManager&) {};
  std::unique_ptr<ServiceHub> hub;
  std::unique_ptr<World> world;
  AdsManager* ads = nullptr;
  AdNetworkPrimary* primary = nullptr;
  AdNetworkSecondary* secondary = nullptr;
  InAppReviewManager* review = nullptr;
};

}  // namespace dd::game
