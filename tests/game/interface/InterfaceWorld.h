#pragma once
// A small world for the interface's reward parts: tweens, physics, stored settings in memory, a
// cash counter, the two cameras and a game manager whose hub fields the test fills. The hub's
// own components stay on inactive objects, so none of their set-up runs; the parts under test
// reach them through GameManager::Instance exactly as in the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/interface/UIManager.h"
#include "game/registry.h"

namespace dd::game {

class InterfaceWorld : public testing::Test {
 protected:
  void SetUp() override {
    // Copies of live objects (the coin pool) need the types' field lists.
    RegisterEngineTypes();
    RegisterGameTypes(TypeRegistry::Global());
    GameData::Bind(&store);
    GameData::Temp_Coins = 0;
    GameData::SendIdleEvents = false;
    Random::Global().Seed(3);
    InstallTweens(world);
    InstallRenderSystems(world);
    InstallUiSystems(world);
    world.AddSystem<PhysicsWorld>(world);
    // Three empty scenes, so scene routes can be followed by their build index.
    world.scenes().SetBuildList({"loading", "main", "idle"});
    world.scenes().SetBuilder([](World&, int, const std::string&) { return true; });
    world.scenes().LoadSceneNow(1);

    Hub();
    SceneObject* counter = world.CreateObject("CashText");
    cashText = counter->AddComponent<Text>();
    ui->CashText = cashText;
  }
  void TearDown() override {
    GameManager::Instance = nullptr;
    GameData::Bind(nullptr);
    GameData::Temp_Coins = 0;
  }

  // Components of the hub live on inactive objects: fields only, no hooks.
  template <class T>
  T* Dormant(const char* name) {
    SceneObject* obj = world.CreateObject(name);
    obj->SetActive(false);
    return obj->AddComponent<T>();
  }
  void Hub() {
    gm = Dormant<GameManager>("GameManager");
    GameManager::Instance = gm;
    ui = Dormant<UIManager>("UI");
    gm->UI = ui;
    SceneObject* main = world.CreateObject("Main Camera");
    main->transform().SetPosition({0, 0, -10});
    gm->MainCamera = main->AddComponent<Camera>();
    gm->UICamera = world.CreateObject("UI Camera")->AddComponent<Camera>();
  }

  // A root object with a `T` whose fields `setUp` sets before any hook runs.
  template <class T, class SetUp>
  T* Add(const char* name, SetUp setUp, SceneObject* parent = nullptr) {
    world.BeginBuild();
    T* c = world.CreateObject(name, parent)->AddComponent<T>();
    setUp(*c);
    world.EndBuild();
    return c;
  }

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  void Seconds(double s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / dt + 0.5), dt); }

  LogCapture logs;
  MemoryStore store;
  World world;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
  Text* cashText = nullptr;
};

}  // namespace dd::game
