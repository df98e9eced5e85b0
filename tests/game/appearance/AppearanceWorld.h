/*
 * Fixture the appearance tests build on. SetUp binds the store and the error sink, makes a world
 * and wires up a hub. Spawn then loads a character and points the runner, the level and the
 * fixture's own pointers at it, and Run steps frames so that tweens and delayed effects can take
 * place. Spawn has to come before anything that reads outfit, body or character, which are null
 * until then. TearDown undoes the global bindings, so they do not carry over to the next test.
 */
#pragma once
// A small world around one of the shipped character models: the tweens, stored settings in
// memory, and a game hub held inactive (so its own set-up never runs) that answers what the
// outfit and the body ask of the game: the current level and the game's player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsEventService.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/DollMeshes.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/registry.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/Pickable.h"

namespace dd::game {

// Keeps each reported error as one "condition: details" string for a test to read, and drops
// events and ad revenue.
class ErrorReports final : public AnalyticsEventService {
 public:
  void ReportEvent(std::string_view, std::string_view) override {}
  void ReportAdRevenue(const AnalyticsAdRevenue&) override {}
  void ReportError(std::string_view condition, std::string_view details) override {
    errors.push_back(std::string(condition) + ": " + std::string(details));
  }
  std::vector<std::string> errors;
};

class AppearanceWorld : public testing::Test {
 protected:
  // Simulated time moves in these fixed steps and not by the clock, so tween timing is repeatable.
  static constexpr float kFrame = 1.0f / 60.0f;

  // Registration comes first, then the bindings, then the world, so whatever the world creates
  // finds them in place.
  void SetUp() override {
    RegisterEngineTypes();
    RegisterGameTypes(TypeRegistry::Global());
    // Save records are shared for a run; every test starts from the authored ones.
    ResourceLibrary::Global().Clear();
    // The addresses of fixture members are handed to globals here, so TearDown has to unbind them
    // before the fixture is gone.
    GameData::Bind(&store);
    AnalyticsManager::Bind(&reports);
    world = std::make_unique<World>();
    InstallTweens(*world);
    InstallAnimators(*world);
    InstallRenderSystems(*world);

    world->BeginBuild();
    SceneObject* hub = world->CreateObject("Hub");
    // Switched off before any component is added. Runner is a child of the hub, so it is inactive
    // in the hierarchy too.
    hub->SetActive(false);
    gm = hub->AddComponent<GameManager>();
    levels = hub->AddComponent<LevelsManager>();
    level = hub->AddComponent<Level>();
    SceneObject* runnerObj = world->CreateObject("Runner", hub);
    movement = runnerObj->AddComponent<PlayerMovement>();
    runner = runnerObj->AddComponent<PlayerManager>();
    world->EndBuild();
    // Wired by hand, as no set-up code does it here. Starting from GameManager::Instance,
    // Levels->CurrentLevel and Player->MovementManager must both lead somewhere.
    gm->Levels = levels;
    gm->Player = runner;
    levels->CurrentLevel = level;
    runner->MovementManager = movement;
    GameManager::Instance = gm;
  }

  // Instance is cleared before the world that owns the manager goes. The store and the reports are
  // unbound only after the world is destroyed, so components can still reach them while they are
  // torn down.
  void TearDown() override {
    GameManager::Instance = nullptr;
    world.reset();
    AnalyticsManager::Bind(nullptr);
    GameData::Bind(nullptr);
    ResourceLibrary::Global().Clear();
  }

  // Builds the shipped model of `type` ("girl", "boy", "baby") and makes it the game player's.
  WearableManagerImproved& Spawn(const std::string& type) {
    // A second Spawn overwrites the fixture's pointers; the earlier character stays in the world
    // unless the test destroys it.
    character = Instantiate(*world, "characters/" + type);
    EXPECT_NE(character, nullptr) << type;
    outfit = character->GetComponent<WearableManagerImproved>();
    body = character->GetComponent<BodyManager>();
    // The link goes both ways: the body reaches the runner's movement, and the runner reaches the
    // body, the outfit and the animator.
    body->player = runner;
    runner->BodyManager = body;
    runner->WearableManager = character->GetComponent<WearableManager>();
    runner->_Anim = character->GetComponent<Animator>();
    // The level takes the type of the spawned body, so the character is of the level's own type
    // whichever model was asked for.
    level->LevelPlayerType = body->CharacterType;
    return *outfit;
  }

  // Sets only the four fields the tests vary and leaves the rest of ItemInfo at its defaults.
  static ItemInfo Item(WearableCategory c, int index, Color colour = Color::White(), ItemType type = ItemType::Hoodie) {
    ItemInfo i;
    i.ItemCategory = c;
    i.ItemIndex = index;
    i.ItemType = type;
    i.ColorToApply = colour;
    return i;
  }

  // A pickup showing `mesh` (and `mesh2` as its second piece, when given) for `info`.
  Pickable* Pickup(const ItemInfo& info, const std::string& mesh, const std::string& mesh2 = {}) {
    world->BeginBuild();
    SceneObject* obj = world->CreateObject("Pickup_" + std::to_string(++pickups_));
    obj->transform().SetPosition({1.5f, 0.6f, 6.0f});
    auto* filter = obj->AddComponent<MeshFilter>();
    filter->SetSharedMesh(Asset<Mesh>(mesh));
    auto* look = obj->AddComponent<MeshRenderer>();
    look->SetSharedMaterial(Asset<Material>(std::string("material:Cloth?color=#FFFFFFFF")));
    auto* p = obj->AddComponent<Pickable>();
    p->WearableItemInfo = info;
    p->MF = filter;
    p->MR = look;
    // MF_2 and MR_2 are assigned only when a second mesh is given. The second piece is a child, so
    // it moves with the pickup.
    if (!mesh2.empty()) {
      SceneObject* second = world->CreateObject("Second", obj);
      auto* f2 = second->AddComponent<MeshFilter>();
      f2->SetSharedMesh(Asset<Mesh>(mesh2));
      auto* r2 = second->AddComponent<MeshRenderer>();
      r2->SetSharedMaterial(Asset<Material>(std::string("material:Leather?color=#FFFFFFFF")));
      p->MF_2 = f2;
      p->MR_2 = r2;
    }
    world->EndBuild();
    return p;
  }

  // Steps whole frames while t is below the time asked for, so it rounds up: Run(kFrame) gives one
  // frame and Run(0) none.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world->Frame(kFrame);
  }

  // Item numbers count from 1, so Catalogue(c, 8) is entry 7 of the vector; index must lie between
  // 1 and the catalogue's size. The result is the live entry, so changes to it stay.
  Wearable& Catalogue(WearableCategory c, int index) { return (*outfit->Catalogue(c))[static_cast<std::size_t>(index - 1)]; }
  // A null reference counts as not shown. Only the object's own flag is read, not those of its
  // parents.
  bool Shown(const Ref<SetColor>& setter) const { return setter && setter->gameObject().activeSelf(); }
  // The one body variant shown, by field name ("none" when none is, "several" when more are).
  std::string ShownVariant() const {
    const std::pair<const char*, const Ref<SetColor>*> variants[] = {
        {"_FullBody", &outfit->_FullBody},           {"_HoodieLongLegs", &outfit->_HoodieLongLegs},
        {"_HoodieShortLegs", &outfit->_HoodieShortLegs}, {"_DressBody", &outfit->_DressBody},
        {"_TShirtLong", &outfit->_TShirtLong},       {"_TShirtShort", &outfit->_TShirtShort}};
    std::string shown = "none";
    // The first match replaces "none" and a later one turns the answer into "several", which then
    // stays.
    for (const auto& [name, setter] : variants)
      if (Shown(*setter)) shown = shown == "none" ? name : "several";
    return shown;
  }

  // Members are destroyed in reverse order, so logs, store and reports outlive the world declared
  // after them.
  LogCapture logs;
  MemoryStore store;
  ErrorReports reports;
  std::unique_ptr<World> world;
  // These pointers own nothing. They are valid while the world lives, and character, outfit and
  // body only until that character is destroyed.
  GameManager* gm = nullptr;
  LevelsManager* levels = nullptr;
  Level* level = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerManager* runner = nullptr;
  SceneObject* character = nullptr;
  WearableManagerImproved* outfit = nullptr;
  BodyManager* body = nullptr;

 private:
  int pickups_ = 0;
};

}  // namespace dd::game
