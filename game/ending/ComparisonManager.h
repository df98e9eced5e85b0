#pragma once
// The judging on screen: once the runner stands on the stage, the result is compared with the
// level's reference look one criterion per second (the body first, then each reference item, or
// on item levels the collected items), each step blinking the compared item white or red and
// raising the score. With a rival both are judged side by side and the higher score wins (a tie
// goes to the player); alone the player must reach the level's passing score. The verdict starts
// the level's ending sequence or the failure flow (tears, then level failed).
//
// Timeline, in seconds after StartComparing with n reference items: 0 body step, 1..n item steps,
// n + 1 verdict, n + 3 close step (and, on a loss, the level-failed call just before it).
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"

namespace dd {
class Text;
}

namespace dd::game {

class PlayerManager;
class WearableManager;
class WearableManagerImproved;

class ComparisonManager : public Component {
  DD_COMPONENT(ComparisonManager)
 public:
  // Seconds between the verdict and the close step (and the level-failed call).
  static constexpr float kCloseDelay = 2.0f;

  std::vector<int> ReferenceItems;
  std::vector<ItemInfo> ReferenceOutfit;
  // A copy of the level's skin colour; the body check reads the level's own value.
  Color ReferenceBodyColor = Color::White();
  Ref<WearableManager> player;
  Ref<WearableManager> ai;
  float PlayerPercentage = 0.0f;
  float AIPercentage = 0.0f;
  Ref<Text> PlayerPercentageText;
  Ref<Text> AIPercentageText;
  Ref<SceneObject> PlayerScore;
  Ref<SceneObject> AIScore;
  Wait waitForOneSecond{1.0f};

  void Fields(FieldVisitor& f) override;

  // At level set-up: takes the judged characters and the reference look of the current level.
  void Init();
  void SetupUI();
  // Starts the judging; the interface shows this component's object first.
  void StartComparing();

  Sequence ComparePlayer();
  Sequence CompareAI();
  Sequence CompareItems();
  void ComparePlayerBody();
  void CompareAIBody();
  // The score of the player (or the rival) pulses and its text follows the new value.
  void UpdateUI(bool IsAI);
  void CheckForScore();

  // Whether the outfit's worn item of `reference`'s category passes for it: hair by index and
  // colour, the other categories by index alone, anything else never.
  [[nodiscard]] static bool IsMatching(const WearableManagerImproved& outfit,
                                       const ItemInfo& reference);
  // The score as the player reads it: clamped to 1..100, rounded up, with "%".
  [[nodiscard]] static std::string ScoreText(float percentage);

 private:
  // A step is worth 100 / steps; the score is kept as a count of scoring steps so that a perfect
  // result is exactly 100 whatever the number of steps.
  [[nodiscard]] float StepScore(int scored, int steps) const;
  // The wait to the next step, one step length after `mark` (which it advances): steps keep to
  // the second from the start instead of each adding the part of a frame its wait overshot.
  [[nodiscard]] Wait NextStep(double& mark) const;
  void CompareBody(PlayerManager& runner, bool IsAI);
  void CompareItem(PlayerManager& runner, const ItemInfo& reference, bool IsAI);
  void Score(bool IsAI);
  void FailureFlow();
  void CloseStep();

  int playerScored_ = 0;
  int aiScored_ = 0;
};

}  // namespace dd::game
