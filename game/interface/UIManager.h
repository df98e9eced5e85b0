#pragma once
// The main scene's interface: the five full-screen panels of a level's life, the heads-up
// display, and the parts other components drive (reward multiplier, next-unlock bar, doll-fix
// offer, coin burst, reference look, comparison view). It switches panels as the level goes on
// and times the hand-overs from the finish to the comparison and from completion to the rewards.
#include "engine/scene/Component.h"
#include "game/interface/Panel.h"

namespace dd {
class Text;
}

namespace dd::game {

class CashMultiplier;
class CoinsGenerator;
class ComparisonManager;
class DollFixOffer;
class NextUnlock;
class ReferenceManager;

class UIManager : public Component {
  DD_COMPONENT(UIManager)
 public:
  Ref<SceneObject> MainMenu;
  Ref<SceneObject> Gameplay;
  Ref<SceneObject> LevelCompletePanel;
  Ref<SceneObject> LevelFailPanel;
  Ref<SceneObject> CustomizationPanel;
  Ref<SceneObject> SwipeTutorial;
  Ref<Text> CurrentLevelText;
  // Its parent object is the whole cash counter display.
  Ref<Text> CashText;
  Ref<dd::game::CashMultiplier> CashMultiplier;
  Ref<dd::game::NextUnlock> NextUnlock;
  Ref<SceneObject> SettingsBtn;
  Ref<SceneObject> RetryBtn;
  Ref<SceneObject> RefHolder;
  Ref<Text> TargetText;
  Ref<DollFixOffer> DollFixOfferPanel;
  Ref<SceneObject> OpenIdleBtn;
  Ref<CoinsGenerator> CashOnCanvas;
  Ref<ReferenceManager> _BuildReference;
  Ref<ComparisonManager> _ComparsionUI;

  void Fields(FieldVisitor& f) override;

  // Once per scene load, from the game manager's set-up.
  void Init();
  // Hides the four main panels (never the customisation panel) and shows `panel`'s.
  // The panel the interface last switched to (read by scenario scripts and the bot).
  Panel CurrentPanel = Panel::MainMenu;

  void SwitchPanel(Panel panel);
  void ShowMainMenuPanel();
  void ShowGamePlayPanel();
  void ShowLevelCompletePanel();
  void ShowLevelFailPanel();
  void ShowCustomizationPanel();
  // The runner has started.
  void HideIdleGameplayUI();
  void UpdateLevelText();
  void UpdateCash();
  void RateUs();
  // The player has reached the finish: the reference's ending animation 2 s later, the
  // comparison 4 s later.
  void EndingReached();
  void ShowDollOnFirePanel();

 private:
  [[nodiscard]] SceneObject* CashDisplay() const;
};

}  // namespace dd::game
