#pragma once
// A track to run on: physics, tweens, stored settings in memory, the game's content types, and
// the scene hub (game manager, level, interface) on inactive objects, so their own set-up never
// runs and the track objects reach them through GameManager::Instance as in the game. Two
// runners, the player ("Player") and the rival ("AI"), each a kinematic body moved by its
// transform, with a doll whose body parts, face and body variants are real objects. Track
// objects come from their templates under content/track, placed on the track as levels place
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/GameServices.h"
#include "game/registry.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"
#include "game/track/Pickable.h"

namespace dd::game {

class TrackWorld : public testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one physics step per frame

  static void SetUpTestSuite() {
    RegisterEngineTypes();
    RegisterGameTypes(TypeRegistry::Global());
  }

  void SetUp() override {
    store.DeleteAll();
    GameData::Bind(&store);
    world = std::make_unique<World>();
    physics = &world->AddSystem<PhysicsWorld>(*world);
    InstallTweens(*world);
    InstallUiSystems(*world);  // the render world with it
    InstallAnimators(*world);
    Hub();
    player = Runner("Player", "Player", -1.5f);
    rival = Runner("AI", "AI", 1.5f);
    gm->Player = player;
    ai = Dormant<AiManager>("AiManager");
    ai->Manager = rival;
    gm->AI = ai;
  }
  void TearDown() override {
    world.reset();
    GameServices::Unbind();
    hub.reset();
    GameManager::Instance = nullptr;
    GameData::Bind(nullptr);
  }

  // ---- adverts -------------------------------------------------------------------------------
  // The simulated services on the manual clock, the advert layer and the scene's advert overlay.
  // The networks need a few seconds to load their first adverts.
  void StartAdverts() {
    ServicesConfig c;
    c.clock = SimClock::Mode::Manual;
    c.writeLogs = false;
    c.seed = 11;
    hub = std::make_unique<ServiceHub>(c, std::filesystem::temp_directory_path());
    GameServices::Bind(GameServices::From(*hub));
    world->BeginBuild();
    SceneObject* obj = world->CreateObject("AdsManager");
    auto* primary = obj->AddComponent<AdNetworkPrimary>();
    auto* secondary = obj->AddComponent<AdNetworkSecondary>();
    ads = obj->AddComponent<AdsManager>();
    ads->Primary = primary;
    ads->Secondary = secondary;
    ads->PrimaryBanner = "p-banner";
    ads->PrimaryMrec = "p-mrec";
    ads->PrimaryInterstitial = "p-inter";
    ads->PrimaryRewarded = "p-rewarded";
    ads->PrimaryAppopen = "p-appopen";
    ads->BannerID = "s-banner";
    ads->InterstitialID = "s-inter";
    ads->RewardedID = "s-rewarded";
    ads->AppOpenID = "s-appopen";
    SceneObject* root = world->CreateObject("AdLoadingPanel");
    SceneObject* overlay = world->CreateObject("Overlay", root);
    auto* group = overlay->AddComponent<CanvasGroup>();
    auto* bar = world->CreateObject("Bar", overlay)->AddComponent<Image>();
    panel = root->AddComponent<AdLoadingPanel>();
    panel->Panel = group;
    panel->LoadingBar = bar;
    world->EndBuild();
    Frames();
  }
  // Until the networks hold a rewarded advert and an interstitial.
  void WaitForAdverts() {
    for (int i = 0; i < 2000 && !(ads->HasRewarded() && ads->HasInterstitial()); ++i) Frames();
    ASSERT_TRUE(ads->HasRewarded() && ads->HasInterstitial());
  }
  [[nodiscard]] std::string LastToast() const {
    return hub && hub->LastToast() ? hub->LastToast()->text : std::string();
  }
  // Bodies of the analytics events of `name`, oldest first.
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> out;
    if (!hub) return out;
    for (const auto& r : hub->AnalyticsEvents().Recent(4096))
      if (r.kind == AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r.body);
    return out;
  }

  // ---- the hub -------------------------------------------------------------------------------
  template <class T>
  T* Dormant(const char* name, SceneObject* parent = nullptr) {
    SceneObject* obj = world->CreateObject(name, parent);
    obj->SetActive(false);
    return obj->AddComponent<T>();
  }
  void Hub() {
    gm = Dormant<GameManager>("GameManager");
    GameManager::Instance = gm;
    levels = Dormant<LevelsManager>("Levels");
    level = Dormant<Level>("Level");
    levels->CurrentLevel = level;
    gm->Levels = levels;
    ui = Dormant<UIManager>("UI");
    gm->UI = ui;
    // The offer's own start-up (copies of the dolls) is not what the track tests look at: its
    // component stays disabled, so showing the popup only shows it.
    offer = Dormant<DollFixOffer>("DollFixOffer");
    offer->SetEnabled(false);
    offer->PopupTitleText =
        world->CreateObject("Title", &offer->gameObject())->AddComponent<Text>();
    ui->DollFixOfferPanel = offer;
  }

  // ---- runners -------------------------------------------------------------------------------
  struct Doll {
    BodyManager* body = nullptr;
    WearableManagerImproved* outfit = nullptr;
  };

  SceneObject* Child(SceneObject* parent, const char* name) {
    return world->CreateObject(name, parent);
  }
  SetColor* Setter(SceneObject* parent, const char* name) {
    SceneObject* o = Child(parent, name);
    o->AddComponent<MeshFilter>()->mesh = Asset<Mesh>(std::string("mesh:box?size=0.3"));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Asset<Material>(std::string("material:Skin?color=#FFFFFFFF")));
    auto* s = o->AddComponent<SetColor>();
    s->_renderer = r;
    return s;
  }
  // A doll under `root`: nine body parts with bounds 0.5..1.8, a face, the six body variants
  // (the full body shown) and an empty outfit.
  Doll MakeDoll(SceneObject* root, PlayerManager* owner) {
    SceneObject* model = Child(root, "Model");
    Doll d;
    d.outfit = model->AddComponent<WearableManagerImproved>();
    auto* facade = model->AddComponent<WearableManager>();
    facade->ImprovedManager = d.outfit;
    d.body = model->AddComponent<BodyManager>();
    d.body->CharacterType = PlayerType::Girl;
    d.body->wearableManager = facade;
    d.body->player = owner;
    for (auto [info, name] : std::initializer_list<std::pair<BodyPartInfo*, const char*>>{
             {&d.body->_Spine, "Spine"},
             {&d.body->_Left_Shoulder, "LeftShoulder"},
             {&d.body->_Left_Arm, "LeftArm"},
             {&d.body->_Right_Shoulder, "RightShoulder"},
             {&d.body->_Right_Arm, "RightArm"},
             {&d.body->_Neck, "Neck"},
             {&d.body->_Head, "Head"},
             {&d.body->_Left_Leg, "LeftLeg"},
             {&d.body->_Right_Leg, "RightLeg"}}) {
      SceneObject* holder = Child(model, (std::string(name) + "Pivot").c_str());
      info->Part = Child(holder, name);
      info->MinValue = 0.5f;
      info->MaxValue = 1.8f;
    }
    d.outfit->_Face = Setter(model, "Face");
    d.outfit->_FullBody = Setter(model, "FullBody");
    d.outfit->_HoodieLongLegs = Setter(model, "HoodieLongLegs");
    d.outfit->_HoodieShortLegs = Setter(model, "HoodieShortLegs");
    d.outfit->_DressBody = Setter(model, "DressBody");
    d.outfit->_TShirtLong = Setter(model, "TShirtLong");
    d.outfit->_TShirtShort = Setter(model, "TShirtShort");
    d.outfit->_CurrentActiveBody = d.outfit->_FullBody;
    Catalogue(model, *d.outfit);
    for (auto [effect, name] : std::initializer_list<std::pair<Ref<SceneObject>*, const char*>>{
             {&d.body->HeadFire, "HeadFire"},
             {&d.body->ExtinguisherSmoke, "ExtinguisherSmoke"},
             {&d.body->ToiletPaper, "ToiletPaper"}}) {
      *effect = Child(model, name);
      (*effect)->SetActive(false);
    }
    return d;
  }

  // Two hair items, a hoodie and a T-shirt, one dress (worn without top and bottom), trousers and
  // a skirt, one pair of shoes; the first top and bottom are the defaults.
  void Catalogue(SceneObject* model, WearableManagerImproved& outfit) {
    using C = WearableCategory;
    auto record = [&](C c, ItemType t, int index, std::vector<C> conflicts) {
      Wearable w;
      w.Info.ItemCategory = c;
      w.Info.ItemType = t;
      w.Info.ItemIndex = index;
      SetColor* look = Setter(model, (EnumName(c) + "_" + std::to_string(index)).c_str());
      look->gameObject().SetActive(false);
      w.Item = &look->gameObject();
      w.ColorSetter = look;
      w.ConnectedItems = std::move(conflicts);
      return w;
    };
    outfit.All_Hair = {record(C::Hair, ItemType::Hoodie, 1, {}),
                       record(C::Hair, ItemType::Hoodie, 2, {})};
    outfit.All_Shirt = {record(C::Shirt, ItemType::Hoodie, 1, {C::Dress}),
                        record(C::Shirt, ItemType::Shirt, 2, {C::Dress})};
    outfit.All_Dress = {record(C::Dress, ItemType::Hoodie, 1, {C::Shirt, C::Pent})};
    outfit.All_Pent = {record(C::Pent, ItemType::Pent, 1, {C::Dress}),
                       record(C::Pent, ItemType::Skirt, 2, {C::Dress})};
    outfit.All_Shoes = {record(C::Shoes, ItemType::Pent, 1, {})};
    for (auto [slot, name] : std::initializer_list<std::pair<Ref<Pickable>*, const char*>>{
             {&outfit.DefaultShirt, "DefaultShirt"}, {&outfit.DefaultSkirt, "DefaultSkirt"}}) {
      auto* p = Dormant<Pickable>(name, model);
      p->MF = p->gameObject().AddComponent<MeshFilter>();
      p->MR = p->gameObject().AddComponent<MeshRenderer>();
      *slot = p;
    }
  }

  PlayerManager* Runner(const char* name, const char* tag, float x) {
    world->BeginBuild();
    SceneObject* r = world->CreateObject(name);
    r->tag = tag;
    r->transform().SetPosition({x, 0, -3});
    auto* rb = r->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    auto* col = r->AddComponent<BoxCollider>();
    col->SetSize({0.8f, 1.8f, 0.8f});
    col->SetCenter({0, 0.9f, 0});
    auto* move = r->AddComponent<PlayerMovement>();
    move->RampWidth = 3.0f;
    auto* pm = r->AddComponent<PlayerManager>();
    pm->MovementManager = move;
    pm->PlayerCollider = col;
    auto* anim = r->AddComponent<Animator>();
    anim->Controller = Asset<AnimatorController>(std::string("animation/doll/doll_controller"));
    // Held still, so the triggers a track object fires stay set for the test to read.
    anim->SetEnabled(false);
    pm->_Anim = anim;
    Doll d = MakeDoll(r, pm);
    pm->BodyManager = d.body;
    pm->WearableManager = d.body->wearableManager;
    auto* refs = d.body->gameObject().AddComponent<References>();
    refs->WearableManager = pm->WearableManager;
    refs->BodyManager = d.body;
    pm->Refs = refs;
    for (auto [fx, fxName] : std::initializer_list<std::pair<Ref<ParticleSystem>*, const char*>>{
             {&pm->StinkyCloudsFX, "StinkyClouds"}, {&pm->CloudBurstFX, "CloudBurst"}}) {
      SceneObject* o = Child(r, fxName);
      o->SetActive(false);
      auto* ps = o->AddComponent<ParticleSystem>();
      ps->playOnAwake = false;
      *fx = ps;
    }
    pm->SurfingBoard = Child(r, "SurfingBoard");
    world->EndBuild();
    return pm;
  }

  // ---- track pieces --------------------------------------------------------------------------
  // The template at `path` placed on the track at z.
  SceneObject* Place(const std::string& path, float z, float x = 0.0f) {
    SceneObject* obj = Instantiate(*world, path);
    EXPECT_NE(obj, nullptr) << path;
    if (obj) obj->transform().SetPosition({x, 0, z});
    return obj;
  }
  template <class T>
  T* PlaceWith(const std::string& path, float z, float x = 0.0f) {
    SceneObject* obj = Place(path, z, x);
    return obj ? obj->GetComponentInChildren<T>(true) : nullptr;
  }

  // ---- running -------------------------------------------------------------------------------
  // Game time and service time move together.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (hub) hub->Advance(kStep);
      world->Frame(kStep);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
  // Moves `runner` forward by its transform, 0.25 units a step, until its z reaches `z`.
  void RunTo(PlayerManager* runner, float z) {
    Transform& t = runner->transform();
    while (t.position().z < z) {
      t.Translate({0, 0, 0.25f}, Space::World);
      Frames();
    }
  }
  void RunTo(PlayerManager* runner, float x, float z) {
    Vec3 p = runner->transform().position();
    runner->transform().SetPosition({x, p.y, p.z});
    RunTo(runner, z);
  }
  [[nodiscard]] static bool TriggerSet(PlayerManager* runner, const char* name) {
    return runner->_Anim->IsTriggerSet(name);
  }

  LogCapture logs;
  MemoryStore store;
  std::unique_ptr<ServiceHub> hub;
  std::unique_ptr<World> world;
  AdsManager* ads = nullptr;
  AdLoadingPanel* panel = nullptr;
  PhysicsWorld* physics = nullptr;
  GameManager* gm = nullptr;
  LevelsManager* levels = nullptr;
  Level* level = nullptr;
  UIManager* ui = nullptr;
  DollFixOffer* offer = nullptr;
  AiManager* ai = nullptr;
  PlayerManager* player = nullptr;
  PlayerManager* rival = nullptr;
};

}  // namespace dd::game
