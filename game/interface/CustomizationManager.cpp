/*
 * Chooses which list of skins the panel shows each time it is enabled. The ending's CheckForJewel
 * flag decides between the jewellery step and the later pose or doll-box step, and ShowOnly then
 * switches the three lists together. The current level must already be set when the panel is
 * enabled.
 */
#include "game/interface/CustomizationManager.h"

#include "engine/scene/SceneObject.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/BoxRotator.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void CustomizationManager::Fields(FieldVisitor& f) {
  f("currentLevel", currentLevel);
  f("DollBoxSkinPanel", DollBoxSkinPanel);
  f("JewelerySkinPanel", JewelerySkinPanel);
  f("FaceSkinPanel", FaceSkinPanel);
  f("Rotator", Rotator);
  f("NotEnoughCoins", NotEnoughCoins);
}

void CustomizationManager::OnCreate() { Instance = this; }

void CustomizationManager::OnDestroy() {
  // A newer manager may have registered itself before this one is destroyed; clearing without the
  // test would wipe out its entry.
  if (Instance == this) Instance = nullptr;
}

void CustomizationManager::OnEnable() {
  currentLevel = GameManager::Instance->Levels->CurrentLevel;
  if (currentLevel->Ending->CheckForJewel)
    CheckForJewelery();
  else
    CheckForCustimzation();
}

bool CustomizationManager::IsGirlLevel() const {
  return currentLevel && currentLevel->LevelPlayerType == PlayerType::Girl;
}

void CustomizationManager::CheckForJewelery() {
  if (GameData::EnableJeweleryCustom() && IsGirlLevel())
    ShowJeweleryPanel();
  else
    currentLevel->Ending->CheckForJewel = false;  // the ending goes on without the step
}

void CustomizationManager::CheckForCustimzation() {
  // Runs whether or not a list follows, so the box can be turned even when neither customisation
  // is enabled.
  Rotator->SetCam();
  // Poses win over box skins: a girl's level with both enabled shows only the poses.
  if (GameData::EnablePoseCustom() && IsGirlLevel())
    ShowFacePanel();
  else if (GameData::EnableDollBoxCustom())
    ShowDollBoxPanel();
}

void CustomizationManager::ShowOnly(const Ref<SceneObject>& list) {
  // Holds pointers to the three fields, so no reference is copied, and compares the objects behind
  // them. Passing one field turns its list on and the other two off.
  for (const Ref<SceneObject>* each : {&DollBoxSkinPanel, &JewelerySkinPanel, &FaceSkinPanel})
    (*each)->SetActive(each->get() == list.get());
}

void CustomizationManager::ShowDollBoxPanel() { ShowOnly(DollBoxSkinPanel); }

void CustomizationManager::ShowJeweleryPanel() {
  const PlayerManager& player = *GameManager::Instance->Player;
  if (player.JeweleryCam) player.JeweleryCam->SetActive(true);
  ShowOnly(JewelerySkinPanel);
}

void CustomizationManager::ShowFacePanel() { ShowOnly(FaceSkinPanel); }

void CustomizationManager::ShowInsufficientCoins() {
  if (!NotEnoughCoins->activeSelf()) NotEnoughCoins->SetActive(true);
}

}  // namespace dd::game
