#pragma once
// The level-complete reward: the cash picked up in the level, and a gauge whose swinging arrow
// picks a multiplier of 2, 3 or 5. Claiming plays a rewarded advert and pays the multiplied cash;
// declining (offered 3 s later) keeps the plain cash. Either way a burst of coins flies to the
// counter and the next scene loads from the burst's completion: the main scene again, or after
// declining on every third level from level 6 on, the idle scene.
#include <cstdint>

#include "engine/scene/Component.h"

namespace dd {
class Button;
class Text;
}  // namespace dd

namespace dd::game {

class CoinsGenerator;

class CashMultiplier : public Component {
  DD_COMPONENT(CashMultiplier)
 public:
  // Its local rotation about z is the gauge reading.
  Ref<SceneObject> Arrow;
  // The arrow swings between +MaxValue and -MaxValue degrees, one side to the other in Duration s.
  float MaxValue = 30.0f;
  float Duration = 1.0f;
  int MultiplierValue = 2;
  Ref<SceneObject> WonCash;
  Ref<SceneObject> MultiplierButton;
  Ref<SceneObject> NoThanksButton;
  Ref<Text> WonCashText;
  Ref<Text> MultiplierCashText;
  Ref<CoinsGenerator> CoinsGen;
  Ref<Button> btn;

  static constexpr float kNoThanksDelay = 3.0f;

  void Fields(FieldVisitor& f) override;

  // The panel is shown: the gauge swings, the displays and buttons come in.
  void Init();
  void ArrowAnimation();
  // Reads the gauge and shows the multiplied cash on the claim button.
  void CheckForMultiplier();
  void ButtonsTransitions();
  void BUTTON_MultipliedCash();
  // The claim's reward: ten coins, then the multiplied cash and the main scene again.
  void OnRewarded();
  void BUTTON_NoThanks();
  // The next scene after declining.
  void LoadScene();

  // The multiplier for the gauge reading `z` (local z angle in [0, 360)), or `current` where
  // the gauge names none.
  [[nodiscard]] static int MultiplierFor(float z, int current);
  // Whether either burst has started; from then on neither button acts.
  [[nodiscard]] bool BurstStarted() const { return burst_ != Burst::None; }

 private:
  enum class Burst { None, Claim, Decline };

  // Both buttons stop taking presses once a burst runs: a second one would replace the first
  // one's completion (a decline during a claim would drop the multiplied cash).
  void LockButtons();
  void Payout();
  [[nodiscard]] static std::int64_t Multiplied(int multiplier);

  Burst burst_ = Burst::None;
  std::int64_t shownAmount_ = -1;
};

}  // namespace dd::game
