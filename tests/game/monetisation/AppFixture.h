#pragma once
// The whole game built headless through GameApp, on the simulated services' manual clock, with
// a data folder of its own, for the flows that cross the loading scene and the main scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/GameApp.h"
#include "game/monetisation/AdsManager.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {

class AppFixture : public testing::Test {
 protected:
  void SetUp() override { dataDir = TestDataDir(); }
  void TearDown() override { app.reset(); }

  GameAppOptions Options(bool fresh = true) {
    GameAppOptions o;
    o.fresh = fresh;
    o.dataDir = dataDir;
    o.writeServiceLogs = false;
    ServicesConfig services;
    services.seed = 7;
    services.browser.launch = BrowserLaunch::Never;  // addresses are only recorded
    o.services = services;
    return o;
  }
  // A new run of the application. `prepare` may set stored values before the loading scene
  // starts.
  void Boot(
      GameAppOptions options,
      const std::function<void(KeyValueStore&)>& prepare = [](KeyValueStore&) {}) {
    app.reset();
    app = std::make_unique<GameApp>(std::move(options));
    prepare(app->store());
    ASSERT_TRUE(app->Start());
  }

  void Run(double seconds) { app->RunSeconds(seconds); }
  template <class P>
  bool RunUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0) && !pred(); ++i) app->Frame(1.0f / 60.0f);
    return pred();
  }
  World& world() { return app->world(); }
  KeyValueStore& store() { return app->store(); }
  ServiceHub& hub() { return app->services(); }
  template <class T>
  T* Find() {
    return world().FindObjectOfType<T>(true);
  }
  void Click(SceneObject* obj) {
    ASSERT_NE(obj, nullptr);
    Button* b = obj->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << obj->Path();
    b->Click();
  }
  int Events(const std::string& name, const std::string& body) {
    int n = 0;
    for (const auto& r : hub().AnalyticsEvents().Recent(4096))
      n += r.kind == AnalyticsRecord::Kind::Event && r.name == name && r.body == body;
    return n;
  }

  LogCapture logs;
  std::filesystem::path dataDir;
  std::unique_ptr<GameApp> app;
};

}  // namespace dd::game
