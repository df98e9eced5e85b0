/*
 * Fixture shared by the customisation tests. SetUp fills the hub first, then the level, doll box
 * and player, and calls BuildPanel last, so the panel's parts find these through
 * GameManager::Instance once Show activates them. Tests add options with Option and may destroy
 * the panel and call BuildPanel again to imitate a new load of the scene. The plain pointers own
 * nothing; the objects belong to the world.
 */
#pragma once
// The customisation panel in a small world: a level with its ending and doll box (whose rigid
// body the rotator turns), a player with its jewellery camera, and the panel itself with its three
// lists, rotator, done button, hint and not-enough-cash popup. The panel starts hidden, as in the
// game; Show() shows it.
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/appearance/JeweleryManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/BoxRotator.h"
#include "game/interface/CustomizationManager.h"
#include "game/interface/DollBoxOption.h"
#include "game/interface/DoneBtn.h"
#include "game/interface/ItemListUpdate.h"
#include "game/runner/PlayerManager.h"
#include "game/track/DollBox.h"
#include "tests/game/interface/InterfaceWorld.h"

namespace dd::game {

class CustomizationWorld : public InterfaceWorld {
 protected:
  void SetUp() override {
    InterfaceWorld::SetUp();
    // These four panels are bare objects that only fill the UI manager's fields; nothing in them
    // is tested.
    for (auto* panel : {&ui->MainMenu, &ui->Gameplay, &ui->LevelCompletePanel, &ui->LevelFailPanel})
      *panel = world.CreateObject("MainPanel");
    levels = Dormant<LevelsManager>("Levels");
    gm->Levels = levels;
    level = Dormant<Level>("Level");
    levels->CurrentLevel = level;
    ending = Dormant<EndingManager>("Ending");
    level->Ending = ending;
    box = Dormant<DollBox>("DollBoxData");
    ending->DollBox = box;
    winningCam = world.CreateObject("WinningCam");
    winningCam->transform().SetPosition({0, 2, -5});
    ending->WinningCam = winningCam;

    // The box a finger turns: free to spin about y only, no gravity.
    boxObject = world.CreateObject("DollBox");
    rb = boxObject->AddComponent<Rigidbody>();
    // A unit cube's inertia is mass * (1 + 1) / 12, so a mass of 6 gives exactly 1 and a torque
    // equals the angular acceleration it causes.
    rb->SetMass(6);  // without solid colliders it turns like a unit cube: inertia 1
    rb->SetUseGravity(false);
    // Without drag a spin does not fade by itself, so a change in speed comes from what turns or
    // stops the box.
    rb->SetAngularDrag(0);
    rb->SetConstraints(RigidbodyConstraints::FreezePosition |
                       RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationZ);
    box->RB = rb;
    box->HeartBurtsFX = world.CreateObject("Hearts", boxObject)->AddComponent<ParticleSystem>();
    box->DollBoxConfetti_1 = Confetti("Confetti_1");
    box->DollBoxConfetti_2 = Confetti("Confetti_2");

    player = Dormant<PlayerManager>("Player");
    gm->Player = player;
    jeweleryCam = world.CreateObject("JeweleryCam");
    // Starts off, so a test can see the jewellery step switch it on and the done button switch it
    // off again.
    jeweleryCam->SetActive(false);
    player->JeweleryCam = jeweleryCam;
    player->JewManager = Dormant<JeweleryManager>("Jewellery");

    BuildPanel();
  }

  // Needs boxObject to exist already. The effect starts inactive because finishing the
  // customisation is what activates it.
  Ref<ParticleSystem> Confetti(const char* name) {
    SceneObject* o = world.CreateObject(name, boxObject);
    o->SetActive(false);
    return o->AddComponent<ParticleSystem>();
  }

  // Also called by tests after they destroy the old panel. It replaces the panel, cm, rotator,
  // doneButton, done and tutorial pointers, which dangle between the two calls; options made for
  // the old lists are gone with it and have to be made again.
  void BuildPanel() {
    world.BeginBuild();
    panel = world.CreateObject("CustomizationPanel");
    // Hidden before it gets its components, so the first Show is also their first activation.
    panel->SetActive(false);
    cm = panel->AddComponent<CustomizationManager>();
    SceneObject* lists = world.CreateObject("Lists", panel);
    cm->DollBoxSkinPanel = world.CreateObject("DollBoxSkinPanel", lists);
    cm->JewelerySkinPanel = world.CreateObject("JewelerySkinPanel", lists);
    cm->FaceSkinPanel = world.CreateObject("FaceSkinPanel", lists);
    for (SceneObject* l :
         {cm->DollBoxSkinPanel.get(), cm->JewelerySkinPanel.get(), cm->FaceSkinPanel.get()})
      l->SetActive(false);
    SceneObject* area = world.CreateObject("RotateArea", panel);
    rotator = area->AddComponent<BoxRotator>();
    // The limits lie 30 degrees to either side of 180.
    rotator->MinAngle = 150;
    rotator->MaxAngle = 210;
    rotator->RotationSpeed = 6;
    cm->Rotator = rotator;
    cm->NotEnoughCoins = world.CreateObject("NotEnoughCoins", panel);
    cm->NotEnoughCoins->SetActive(false);
    SceneObject* doneObj = world.CreateObject("DoneButton", panel);
    doneButton = doneObj->AddComponent<Button>();
    // Sits on the same object as the Button, so scaling that object hides the clickable area as
    // well.
    done = doneObj->AddComponent<DoneBtn>();
    done->Btn = doneButton;
    done->Cm = cm;
    tutorial = world.CreateObject("Tutorial", panel);
    tutorial->SetActive(false);
    done->Tutorial = tutorial;
    world.EndBuild();
  }

  // One option of `list`, with its price tag and advert badge.
  DollBoxOption* Option(SceneObject* list, DollBoxOption::SkinType kind, int index,
                        DollBoxOption::BtnType unlock, int price = 0) {
    // The panel is already built when a test asks for an option, so the option needs a build of
    // its own to have its fields set before its hooks run. Kind and index together decide its
    // stored key: two options with the same pair share one unlock, which tests use to imitate a
    // later visit.
    world.BeginBuild();
    SceneObject* o = world.CreateObject("Option", list);
    o->AddComponent<Button>();
    auto* opt = o->AddComponent<DollBoxOption>();
    opt->CurrentSkinType = kind;
    opt->SkinIndex = index;
    opt->CurrentBtnType = unlock;
    opt->Price = price;
    opt->Cash = world.CreateObject("Cash", o);
    // A child of the price tag, so hiding the tag hides the price too.
    opt->CashText = world.CreateObject("CashText", opt->Cash.get())->AddComponent<Text>();
    opt->AdIcon = world.CreateObject("AdIcon", o);
    opt->selectedBg = world.CreateObject("SelectedBg", o);
    world.EndBuild();
    return opt;
  }

  void Show() {
    panel->SetActive(true);
    // Some set-up happens on the first frame after activation, such as the list handing itself to
    // its options.
    Frames(1);
  }
  // Asks for the whole hierarchy on purpose: a list can be switched on while the panel is hidden,
  // as the pose list is after the jewellery step, and that does not count as showing.
  bool Showing(const Ref<SceneObject>& list) const { return list->activeInHierarchy(); }

  LevelsManager* levels = nullptr;
  Level* level = nullptr;
  EndingManager* ending = nullptr;
  DollBox* box = nullptr;
  SceneObject* boxObject = nullptr;
  Rigidbody* rb = nullptr;
  SceneObject* winningCam = nullptr;
  PlayerManager* player = nullptr;
  SceneObject* jeweleryCam = nullptr;
  SceneObject* panel = nullptr;
  CustomizationManager* cm = nullptr;
  BoxRotator* rotator = nullptr;
  Button* doneButton = nullptr;
  DoneBtn* done = nullptr;
  SceneObject* tutorial = nullptr;
};

}  // namespace dd::game
