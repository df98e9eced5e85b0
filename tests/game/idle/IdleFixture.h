#pragma once
// The whole game built headless on fresh stored settings, taken straight to the idle scene, with
// helpers to place the walker, hold the joystick and run the clock at a chosen frame rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameApp.h"
#include "game/idle/IdleManager.h"
#include "game/idle/IdleMovement.h"
#include "game/idle/UnlockObject.h"

namespace dd::game {

class IdleFixture : public testing::Test {
 protected:
  static constexpr int kIdleScene = 2;

  static GameAppOptions Options() {
    GameAppOptions o;
    o.fresh = true;
    o.dataDir = std::filesystem::temp_directory_path() / "dolldash-idle-tests";
    o.writeServiceLogs = false;
    ServicesConfig services;
    services.seed = 5;
    o.services = services;
    return o;
  }

  // Builds the game; `prepare` may set stored values and service switches before it starts.
  void Boot(const std::function<void(GameApp&)>& prepare = {}) {
    app = std::make_unique<GameApp>(Options());
    if (prepare) prepare(*app);
    ASSERT_TRUE(app->Start());
  }
  // Boots and loads the idle scene, as a scenario's start_scene 2 does.
  void BootIdle(const std::function<void(GameApp&)>& prepare = {}) {
    Boot(prepare);
    LoadIdle();
  }
  void LoadIdle() {
    app->world().scenes().LoadScene(kIdleScene);
    Frame();
    Frame();  // the scene's first frames
    ASSERT_EQ(app->world().scenes().activeSceneIndex(), kIdleScene);
    ASSERT_NE(IdleManager::Instance, nullptr);
  }

  void Frame() { app->Frame(dt); }
  void Run(double seconds) {
    const long n = static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `done` holds; false after `seconds` without it.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const long n = static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  [[nodiscard]] double Now() const { return app->world().time().time; }

  SceneObject* Find(const std::string& path) { return app->world().Find(path); }
  bool Active(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  UnlockObject& Zone(const std::string& name) {
    SceneObject* o = Find("Zones/" + name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<UnlockObject>();
  }
  IdleMovement& Walker() { return *Find("Walker")->GetComponent<IdleMovement>(); }
  Rigidbody& Body() { return *Find("Walker")->GetComponent<Rigidbody>(); }
  // Puts the walker at a point of the floor, standing.
  void PlaceWalker(const Vec3& p) { Body().MovePosition(p); }
  void PlaceWalkerIn(const std::string& zone) {
    PlaceWalker(Find("Zones/" + zone)->transform().position());
  }
  void Joystick(float x, float y) { app->world().GetSystem<Input>()->SetJoystickAxes({x, y}); }
  // A finger taps the screen (pixels from the bottom-left corner), down and up a frame apart.
  void Tap(float x = 270, float y = 200) {
    Input& in = *app->world().GetSystem<Input>();
    in.Queue(PointerEvent{PointerPhase::Down, x, y, 0});
    Frame();
    in.Queue(PointerEvent{PointerPhase::Up, x, y, 0});
    Frame();
  }

  [[nodiscard]] int Coins() { return app->store().GetInt("Coins", 0); }
  [[nodiscard]] bool Stored(const std::string& key) { return app->store().HasKey(key); }
  [[nodiscard]] int StoredInt(const std::string& key) { return app->store().GetInt(key, -1); }

  // Bodies of the analytics events of `name`, oldest first.
  std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : app->services().AnalyticsEvents().Recent(4096))
      if (r.kind == AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r.body);
    return out;
  }

  float dt = 1.0f / 60.0f;
  LogCapture logs;  // start-up notes of the services and content
  std::unique_ptr<GameApp> app;
};

}  // namespace dd::game
