#pragma once
// A world with the advert layer on the simulated networks, on the manual service clock, so every
// callback arrives on the networks' own threads at a known game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

class AdsFixture : public testing::Test {
 protected:
  static ServicesConfig TestConfig() {
    ServicesConfig c;
    c.clock = SimClock::Mode::Manual;
    c.writeLogs = false;
    c.seed = 11;
    return c;
  }

  void SetUp() override { GameData::Bind(&store); }
  void TearDown() override {
    world.reset();
    GameServices::Unbind();
    hub.reset();
    GameData::Bind(nullptr);
  }

  // Builds the services and the advert layer; `settings` become its DefaultAdsSettings.
  void Start(const ServicesConfig& config = TestConfig(), AdsRemoteSettings settings = {}) {
    hub = std::make_unique<ServiceHub>(config, std::filesystem::temp_directory_path());
    GameServices::Bind(GameServices::From(*hub));
    world = std::make_unique<World>();
    SceneObject* obj = world->CreateObject("AdsManager");
    primary = obj->AddComponent<AdNetworkPrimary>();
    secondary = obj->AddComponent<AdNetworkSecondary>();
    ads = obj->AddComponent<AdsManager>();
    ads->Primary = primary;
    ads->Secondary = secondary;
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

  LogCapture logs;  // the advert layer's start-up notes
  MemoryStore store;
  std::unique_ptr<ServiceHub> hub;
  std::unique_ptr<World> world;
  AdsManager* ads = nullptr;
  AdNetworkPrimary* primary = nullptr;
  AdNetworkSecondary* secondary = nullptr;
};

}  // namespace dd::game
