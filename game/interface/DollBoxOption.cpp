/*
 * Runs one option button of a skin list, from its price display to the applied skin. A press goes
 * straight to Set when the option is free or unlocked; otherwise cash or a rewarded advert must
 * first store the unlock. Set plays the press animation, and its completion calls Apply, which
 * refreshes the button and hands the index to the doll box, jewellery or pose. The unlock is read
 * back from the saved data each time, so no copy of it is kept here.
 */
#include "game/interface/DollBoxOption.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/appearance/JeweleryManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/CustomizationManager.h"
#include "game/interface/ItemListUpdate.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/DollBox.h"

namespace dd::game {

void DollBoxOption::Fields(FieldVisitor& f) {
  f("Btn", Btn);
  f("SkinIndex", SkinIndex);
  f("CurrentSkinType", CurrentSkinType);
  f("CurrentBtnType", CurrentBtnType);
  f("Price", Price);
  f("Cash", Cash);
  f("CashText", CashText);
  f("AdIcon", AdIcon);
  f("selectedBg", selectedBg);
  f("BtnHightligher", BtnHightligher);
}

void DollBoxOption::OnCreate() {
  if (!Btn) Btn = GetComponent<Button>();
}

void DollBoxOption::OnFirstFrame() {
  SetupUI();
  Btn->AddListener([this] { SwitchSkin(); });
}

// Saved unlocks are found by this exact text, so changing its form would lock options players
// already own. Index 2 gives a key ending in "_2Unlocked".
std::string DollBoxOption::UnlockKey() const {
  return EnumName(CurrentSkinType) + "_" + std::to_string(SkinIndex) + "Unlocked";
}

// Counts from 1, unlike the unlock key: the option with index 0 is reported with the ending "_1".
std::string DollBoxOption::Placement() const {
  return "Choice_" + EnumName(CurrentSkinType) + "_" + std::to_string(SkinIndex + 1);
}

bool DollBoxOption::IsUnlocked() const { return GameData::ReadInt(UnlockKey(), 0) != 0; }

void DollBoxOption::Unlock() { GameData::WriteInt(UnlockKey(), 1); }

void DollBoxOption::SetupUI() {
  // Tested before the button type, so an owned option shows neither price nor advert icon,
  // whatever it once cost.
  if (IsUnlocked()) {
    Cash->SetActive(false);
    AdIcon->SetActive(false);
    return;
  }
  switch (CurrentBtnType) {
    case BtnType::OnReward:
      Cash->SetActive(false);
      AdIcon->SetActive(true);
      break;
    case BtnType::OnCash:
      CashText->text = std::to_string(Price);
      Cash->SetActive(true);
      AdIcon->SetActive(false);
      break;
    case BtnType::Free:
      Cash->SetActive(false);
      AdIcon->SetActive(false);
      break;
  }
}

void DollBoxOption::SwitchSkin() {
  if (IsUnlocked() || CurrentBtnType == BtnType::Free) {
    Set();
  } else if (CurrentBtnType == BtnType::OnCash) {
    CheckCash();
  } else {
    ShowAd();
  }
}

void DollBoxOption::CheckCash() {
  // A balance equal to the price is enough: 300 coins buy a 300-coin option and leave 0.
  if (GameData::Coins() < Price) {
    LogInfo("NotEnough Coins");
    CustomizationManager::Instance->ShowInsufficientCoins();
    return;
  }
  // Payment and unlock are both stored before the animation starts, so the purchase does not
  // depend on the tween reaching its end.
  GameData::SetCoins(GameData::Coins() - Price);
  GameManager::Instance->UI->UpdateCash();
  Unlock();
  Set();
}

void DollBoxOption::ShowAd() {
  // The advert can outlast this option, so the callback holds a reference it can test instead of a
  // bare pointer.
  Ref<DollBoxOption> self(this);
  AdsManager::Instance->ShowRewarded(
      [self] {
        if (!self) return;
        self->Unlock();
        self->Set();
      },
      Placement());
}

void DollBoxOption::Set() {
  try {
    BtnAnimation([this] { Apply(); });
  } catch (const std::exception& e) {
    AnalyticsManager::ReportError("issue at doll box option", e.what());
    LogWarn("issue at doll box option {}", e.what());
  }
}

void DollBoxOption::Apply() {
  // Repeated here because the option may just have been unlocked, and its price or advert icon
  // must go.
  SetupUI();
  GameManager& gm = *GameManager::Instance;
  switch (CurrentSkinType) {
    case SkinType::DollBox:
      // SetSkin takes no index, so the choice has to be stored before the call.
      GameData::SetCurrentDollBoxSkin(SkinIndex);
      gm.Levels->CurrentLevel->Ending->DollBox->SetSkin();
      break;
    case SkinType::Jewelery:
      gm.Player->JewManager->SetJewelery(SkinIndex);
      break;
    case SkinType::Pose:
      gm.Player->SetPose(SkinIndex);
      break;
  }
}

// Shrinks the button to 0.9 in 0.1 s, then runs the callback, updates the selection and plays a
// short pop. The scale is set to 1 first so that a press during an earlier animation does not
// start from a half-scaled button.
void DollBoxOption::BtnAnimation(std::function<void()> callback) {
  Transform& t = transform();
  t.SetLocalScale({1, 1, 1});
  Tweens(world())
      .Scale(t, 0.9f, 0.1f)
      .SetEase(Ease::Linear)
      .OnComplete([this, callback = std::move(callback)] {
        if (callback) callback();
        if (BtnHightligher) BtnHightligher->UpdateSelected(this);
        transform().SetLocalScale({1, 1, 1});
        // Two yoyo loops go from 1 to 1.1 and back, ending at normal size after 0.2 s.
        Tweens(world())
            .Scale(transform(), 1.1f, 0.1f)
            .SetEase(Ease::Linear)
            .SetLoops(2, LoopType::Yoyo);
      })
      .SetLink(*this);
}

void DollBoxOption::HighlightBtn() {
  selectedBg->SetActive(true);
  // The goal is a fixed local height, not an offset, so highlighting twice does not lift the
  // button twice. ResetBtn relies on 0 being the resting height.
  Tweens(world()).MoveLocalY(transform(), kSelectedLift, 0.25f).SetEase(Ease::Linear);
}

void DollBoxOption::ResetBtn() {
  selectedBg->SetActive(false);
  Tweens(world()).MoveLocalY(transform(), 0.0f, 0.25f).SetEase(Ease::Linear);
}

}  // namespace dd::game
