#pragma once
// The click handlers of the main buttons; which button calls which is content
// ("onClick": ["ButtonsManager.BUTTON_Play"]).
#include "engine/scene/Component.h"

namespace dd::game {

class ButtonsManager : public Component {
  DD_COMPONENT(ButtonsManager)
 public:
  static constexpr int kIdleScene = 2;

  // Shows the gameplay panel; on a rival level the swipe hint returns after the rival preview.
  void BUTTON_Play();
  void BUTTON_NextLevel();
  // Skips the level for a rewarded advert.
  void BUTTON_Skip();
  // The skip's reward: the level numbers advance as for a completed level, without its report.
  void OnRewarded();
  // Retry after a failed level.
  void BUTTON_Retry();
  // Restart during play.
  void BUTTON_Restart();
  void BUTTON_RateUs();
  void BUTTON_InitRateUs();
  void BUTTON_OpenIdle();

 private:
  void ReloadActiveScene();
};

}  // namespace dd::game
