/*
 * Switches the main scene's panels and fills its texts from the stored game data. Init prepares
 * the display and opens the main menu; from then on SwitchPanel turns the old panels off and hands
 * over to one Show method, which records CurrentPanel at once even where its panel appears later.
 * EndingReached, the completion panel and the customisation panel work through delayed calls, so
 * their objects change seconds after the method has returned.
 */
#include "game/interface/UIManager.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/animation/EndingTweener_MP.h"
#include "engine/animation/EndingTweener_SP.h"
#include "engine/animation/ReferenceAdjustAnim.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/ReferenceManager.h"
#include "game/ending/ComparisonManager.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/NextUnlock.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void UIManager::Fields(FieldVisitor& f) {
  f("MainMenu", MainMenu);
  f("Gameplay", Gameplay);
  f("LevelCompletePanel", LevelCompletePanel);
  f("LevelFailPanel", LevelFailPanel);
  f("CustomizationPanel", CustomizationPanel);
  f("SwipeTutorial", SwipeTutorial);
  f("CurrentLevelText", CurrentLevelText);
  f("CashText", CashText);
  f("CashMultiplier", CashMultiplier);
  f("NextUnlock", NextUnlock);
  f("SettingsBtn", SettingsBtn);
  f("RetryBtn", RetryBtn);
  f("RefHolder", RefHolder);
  f("TargetText", TargetText);
  f("DollFixOfferPanel", DollFixOfferPanel);
  f("OpenIdleBtn", OpenIdleBtn);
  f("CashOnCanvas", CashOnCanvas);
  f("_BuildReference", _BuildReference);
  f("_ComparsionUI", _ComparsionUI);
  f("CurrentPanel", CurrentPanel);
}

SceneObject* UIManager::CashDisplay() const { return CashText->gameObject().parent(); }

// Needs GameManager::Instance with its Levels and CurrentLevel already set, because the target
// text is read through them without a check.
void UIManager::Init() {
  // A level whose reference look could not be placed (already reported) plays without it.
  if (_BuildReference) _BuildReference->SetupActivePlayer();
  _ComparsionUI->Init();
  SwitchPanel(Panel::MainMenu);
  UpdateLevelText();
  UpdateCash();
  TargetText->text = GameManager::Instance->Levels->CurrentLevel->TargetText;
  RateUs();
  // Day 5 still hides the button; it first shows on day 6.
  OpenIdleBtn->SetActive(GameData::VisibleLevelId() > 5);
}

void UIManager::UpdateLevelText() {
  CurrentLevelText->text = "Day " + std::to_string(GameData::VisibleLevelId());
}

void UIManager::UpdateCash() { CashText->text = std::to_string(GameData::Coins()); }

void UIManager::RateUs() {
  const int visible = GameData::VisibleLevelId();
  InAppReviewManager* review = AdsManager::Instance ? AdsManager::Instance->InAppReview.get()
                                                    : nullptr;
  if (!review) return;
  // Day 2 shows this panel whatever the rating. From day 5 a stored rating of 4 or 5 launches the
  // review, while a missing one reads as 0 and launches nothing.
  if (visible == 2) review->ShowFakePanel();
  if (visible >= 5 && GameData::ReadInt("Rating", 0) >= 4) review->LaunchReview();
}

void UIManager::SwitchPanel(Panel panel) {
  // All four go off before the new panel is chosen, so a delayed one leaves a gap: after a switch
  // to LevelComplete none of them is up for 4 seconds.
  MainMenu->SetActive(false);
  Gameplay->SetActive(false);
  LevelCompletePanel->SetActive(false);
  LevelFailPanel->SetActive(false);
  switch (panel) {
    case Panel::MainMenu: ShowMainMenuPanel(); break;
    case Panel::GamePlay: ShowGamePlayPanel(); break;
    case Panel::LevelComplete: ShowLevelCompletePanel(); break;
    case Panel::LevelFail: ShowLevelFailPanel(); break;
    case Panel::Customization: ShowCustomizationPanel(); break;
  }
}

void UIManager::ShowMainMenuPanel() {
  CurrentPanel = Panel::MainMenu;
  MainMenu->SetActive(true);
  CashDisplay()->SetActive(false);
  SwipeTutorial->SetActive(false);
  GameManager::Instance->EnableDisableCam(false);
}

// Sets the state before the run: tutorial and settings button up, retry button down.
// HideIdleGameplayUI reverses these three and brings back the cash counter that the main menu hid.
void UIManager::ShowGamePlayPanel() {
  CurrentPanel = Panel::GamePlay;
  Gameplay->SetActive(true);
  if (_BuildReference) _BuildReference->ReferenceAdjustAnim->SetEnabled(true);
  SwipeTutorial->SetActive(true);
  _ComparsionUI->gameObject().SetActive(false);
  SettingsBtn->SetActive(true);
  RetryBtn->SetActive(false);
  GameManager::Instance->EnableDisableCam(true);
}

void UIManager::ShowLevelCompletePanel() {
  CurrentPanel = Panel::LevelComplete;
  DelayedCall(
      [this] {
        LevelCompletePanel->SetActive(true);
        // The multiplier and the unlock bar are set up when the delay ends, not at the switch, so
        // they work from the values of that moment.
        CashMultiplier->Init();
        NextUnlock->Setup();
        GameManager::Instance->EnableDisableCam(false);
      },
      4.0f);
}

void UIManager::ShowLevelFailPanel() {
  CurrentPanel = Panel::LevelFail;
  LevelFailPanel->SetActive(true);
  GameManager::Instance->EnableDisableCam(false);
}

void UIManager::ShowCustomizationPanel() {
  CurrentPanel = Panel::Customization;
  DelayedCall(
      [this] {
        // Through SwitchPanel the gameplay panel is off already; after a direct call it stays up
        // for these 2 seconds.
        Gameplay->SetActive(false);
        CustomizationPanel->SetActive(true);
      },
      2.0f);
}

void UIManager::HideIdleGameplayUI() {
  SwipeTutorial->SetActive(false);
  RetryBtn->SetActive(true);
  SettingsBtn->SetActive(false);
  CashDisplay()->SetActive(true);
}

// Both delays count from the same moment, so the ending animation has a lead of 2 seconds over the
// comparison.
void UIManager::EndingReached() {
  DelayedCall(
      [this] {
        // This leaves only the animation out; the comparison below has its own timer and still
        // starts.
        if (!_BuildReference) return;
        if (GameManager::Instance->Levels->CurrentLevel->HasAI)
          _BuildReference->EndingTweener_MP->SetEnabled(true);
        else
          _BuildReference->EndingTweener_SP->SetEnabled(true);
      },
      2.0f);
  DelayedCall(
      [this] {
        // ShowGamePlayPanel switched this object off, so it is activated again before the
        // comparing starts.
        _ComparsionUI->gameObject().SetActive(true);
        _ComparsionUI->StartComparing();
      },
      4.0f);
}

void UIManager::ShowDollOnFirePanel() {
  if (!GameManager::Instance->Player->BodyManager->IsOnFire) return;
  // Cleared before the popup is shown, so a value left by an earlier offer does not carry over
  // into this one.
  DollFixOfferPanel->FixAllDoll = false;
  DollFixOfferPanel->PopupTitleText->text = "Your Doll is On Fire!";
  DollFixOfferPanel->gameObject().SetActive(true);
}

}  // namespace dd::game
