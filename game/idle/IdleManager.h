#pragma once
// The idle scene's interface: the cash counter, the hint shown until the first touch, and the
// leave button that appears 10 s after that touch and returns to the main game. The start and
// end of a visit are reported only when the visit followed a completed level.
#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"

namespace dd {
class Text;
}

namespace dd::game {

class IdleManager : public Component {
  DD_COMPONENT(IdleManager)
 public:
  static constexpr int kMainScene = 1;
  static constexpr float kLeaveButtonDelay = 10.0f;

  // The idle manager of the loaded idle scene; null outside it.
  static inline IdleManager* Instance = nullptr;

  Ref<Text> CoinsText;
  Ref<SceneObject> LeaveButton;
  Ref<SceneObject> Tutorial;
  bool isTutorialDisabled = false;
  // Made once and reused by every visit's leave-button sequence.
  const Wait wait{kLeaveButtonDelay};

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // Shows the player's cash; called while a zone drains it.
  void UpdateCoins();
  // The first touch hides the hint and starts the leave button's wait; later touches do nothing.
  void DisableTutorial();
  // The leave button's handler.
  void LoadMainScene();

 private:
  Sequence ShowLeaveButton();
  void ReportVisit(const char* eventName) const;
};

}  // namespace dd::game
