#pragma once
// The whole game built headless on fresh stored settings and the simulated services, as the
// executable builds it, with helpers to reach the main scene and press its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/Button.h"
#include "game/GameApp.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"

namespace dd::game {

class GameFixture : public testing::Test {
 protected:
  static GameAppOptions Options() {
    GameAppOptions o;
    o.fresh = true;
    o.dataDir = std::filesystem::temp_directory_path() / "dolldash-tests";
    o.writeServiceLogs = false;
    ServicesConfig services;
    services.seed = 5;
    o.services = services;
    return o;
  }

  // Builds the game; `prepare` may set stored values before the loading scene starts.
  template <class F>
  void Boot(F prepare, GameAppOptions options = Options()) {
    app = std::make_unique<GameApp>(options);
    prepare(app->store());
    ASSERT_TRUE(app->Start());
  }
  void Boot() {
    Boot([](KeyValueStore&) {});
  }

  void Run(double seconds) { app->RunSeconds(seconds); }
  // Runs until the main scene is set up (the loading bar takes 7 s).
  void ReachMainScene() {
    for (int i = 0; i < 60 * 12 && !InMainScene(); ++i) app->Frame(1.0f / 60.0f);
    ASSERT_TRUE(InMainScene());
  }
  // The main scene is loaded and its game manager has set it up (on its first frame).
  bool InMainScene() {
    return app->world().scenes().activeSceneIndex() == 1 && GameManager::Instance &&
           GameManager::Instance->Levels && GameManager::Instance->Levels->CurrentLevel;
  }

  SceneObject* Find(const std::string& path) { return app->world().Find(path); }
  // Presses a button as a finger would.
  void Press(const std::string& path) {
    SceneObject* obj = Find(path);
    ASSERT_NE(obj, nullptr) << path;
    Button* b = obj->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->IsInteractable()) << path;
    b->Click();
  }
  bool Active(const std::string& path) {
    SceneObject* obj = Find(path);
    return obj && obj->activeInHierarchy();
  }

  // Bodies of the analytics events of `name`, oldest first.
  std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : app->services().AnalyticsEvents().Recent(4096))
      if (r.kind == AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r.body);
    return out;
  }

  LogCapture logs;  // content and start-up notes
  std::unique_ptr<GameApp> app;
};

}  // namespace dd::game
