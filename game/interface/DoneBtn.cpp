#include "game/interface/DoneBtn.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/BoxRotator.h"
#include "game/interface/CustomizationManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/DollBox.h"

namespace dd::game {

void DoneBtn::Fields(FieldVisitor& f) {
  f("Btn", Btn);
  f("Cm", Cm);
  f("Flag_1", Flag_1);
  f("Flag_2", Flag_2);
  f("Tutorial", Tutorial);
}

void DoneBtn::OnFirstFrame() {
  Btn->AddListener([this] { DoneCustomization(); });
  TweenSystem& tweens = Tweens(world());
  // Invisible, and so out of reach, for the first seconds of the first showing.
  transform().SetLocalScale({0, 0, 0});
  tweens.Scale(transform(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(kShowDelay);
  Flag_1 = Flag_2 = false;
  if (!GameData::Store().HasKey(kTutorialKey)) {
    if (!Tutorial) return;
    Tutorial->SetActive(true);
    Tutorial->transform().SetLocalScale({0, 0, 0});
    tweens.Scale(Tutorial->transform(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.5f);
  } else if (Tutorial) {
    Tutorial->SetActive(false);
  }
}

void DoneBtn::HideJeweleryCam() {
  const PlayerManager& player = *GameManager::Instance->Player;
  if (player.JeweleryCam) player.JeweleryCam->SetActive(false);
}

void DoneBtn::Close() {
  if (isActiveAndEnabled()) StartSequence(CloseCustomization());
}

void DoneBtn::DoneCustomization() {
  if (Cm->JewelerySkinPanel->activeInHierarchy()) {
    // The jewellery step ends: the panel goes and the ending resumes.
    Cm->JewelerySkinPanel->SetActive(false);
    Cm->gameObject().SetActive(false);
  }
  const Level& level = *GameManager::Instance->Levels->CurrentLevel;
  if (level.LevelPlayerType != PlayerType::Girl) {
    Close();
    return;
  }
  CustomizationManager::Instance->currentLevel->Ending->CheckForJewel = false;

  // The list being closed has been offered, whoever opened it: a pose list the panel opened
  // itself is not offered a second time after the skins.
  if (Cm->FaceSkinPanel->activeInHierarchy()) Flag_2 = true;
  if (Cm->DollBoxSkinPanel->activeInHierarchy()) Flag_1 = true;

  // A list counts as shown only when visible: one prepared in the hidden panel after the
  // jewellery step appears when the ending shows the panel again.
  if (GameData::EnablePoseCustom() && !Cm->FaceSkinPanel->activeInHierarchy() && !Flag_2) {
    Flag_2 = true;
    HideJeweleryCam();
    Cm->ShowFacePanel();
  } else if (GameData::EnableDollBoxCustom() && !Cm->DollBoxSkinPanel->activeInHierarchy() &&
             !Flag_1) {
    Flag_1 = true;
    HideJeweleryCam();
    Cm->ShowDollBoxPanel();
  } else {
    HideJeweleryCam();
    Close();
  }
  GameData::WriteInt(kTutorialKey, 1);
  if (Tutorial) Tutorial->SetActive(false);
}

Sequence DoneBtn::CloseCustomization() {
  Cm->Rotator->ActivateAutoRotator();
  transform().SetLocalScale({1, 1, 1});
  Tweens(world()).Scale(transform(), 0.0f, 0.5f).SetEase(Ease::InBack);
  Cm->DollBoxSkinPanel->SetActive(false);
  Cm->JewelerySkinPanel->SetActive(false);
  Cm->FaceSkinPanel->SetActive(false);

  DollBox& box = *GameManager::Instance->Levels->CurrentLevel->Ending->DollBox;
  box.HeartBurtsFX->Play();
  for (const Ref<ParticleSystem>& confetti : {box.DollBoxConfetti_1, box.DollBoxConfetti_2}) {
    confetti->gameObject().SetActive(true);
    confetti->Play();
  }

  co_await Wait{2.0f};
  GameManager::Instance->LevelComplete();
}

}  // namespace dd::game
