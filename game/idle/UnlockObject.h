#pragma once
// An unlock zone of the idle scene: a group of objects hidden until bought. The walker buys it by
// standing still inside the zone's trigger volume: a cash zone then drains the player's cash into
// its price over `deductionDuration`, an advert zone fills its bar and shows a rewarded advert.
// What was paid and whether the zone is unlocked are stored under keys made from the zone's
// scene-object name, so the price can be paid over several visits; zone names must therefore be
// unique in the scene and stable across releases (the content validator refuses duplicates).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"

namespace dd {
class Collider;
class Image;
class Rigidbody;
class Text;
class ValidatorReport;
}  // namespace dd

namespace dd::game {

class UnlockObject final : public Component {
  DD_COMPONENT(UnlockObject)
 public:
  static constexpr const char* kUnlockedSuffix = "_Unlocked";
  static constexpr const char* kRemainingSuffix = "_Remaining";
  // Below this speed the walker counts as standing still.
  static constexpr float kStillSpeed = 0.1f;
  static constexpr float kAdvertFillTime = 2.0f;
  static constexpr float kAdvertFallBackTime = 0.5f;
  static constexpr float kScaleInTime = 0.5f;

  // ---- authored ----
  Ref<Image> progressImage;
  // Activated on unlock.
  Ref<SceneObject> ObjectParent;
  // Activated and scaled in from 0 to their authored scale on unlock.
  std::vector<Ref<SceneObject>> objectsToEnable;
  // True for a cash zone, false for an advert zone.
  bool useCashToUnlock = false;
  int unlockCost = 100;
  // The price still to pay, or "AD".
  Ref<Text> cashText;
  float deductionDuration = 5.0f;
  float stopTimeThreshold = 1.5f;

  // ---- state ----
  bool isFilling = false;  // unlocking was started during this stay
  float stopTime = 0.0f;   // how long the walker has stood still in the zone
  int tempCost = 0;        // the price still to pay
  HandlerList OnUnlock;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnTriggerInside(Collider& other) override;
  void OnTriggerEnd(Collider& other) override;

  // Shows the zone's objects, runs OnUnlock and hides the zone.
  void EnableAndScaleObjects();
  // The drain of a cash zone, one pass a frame; public for tests.
  Sequence DeductCashOverTime(float duration);

  [[nodiscard]] const std::string& UnlockedKey() const { return unlockedKey_; }
  [[nodiscard]] const std::string& RemainingKey() const { return remainingKey_; }
  [[nodiscard]] bool IsDraining() const;

  // Content rules: a positive price and duration, and no other zone of the same name in the
  // scene (they would share their stored progress).
  static void Validate(Component& component, ValidatorReport& report);

 private:
  void StartUnlocking();
  void StartAdvertFill();
  void ShowAdvert();
  void ShowProgress();
  void MakeKeys();
  // The stored remaining price, brought into 0..unlockCost.
  [[nodiscard]] int StoredRemaining() const;

  Ref<Rigidbody> rb_;  // the walker's body, found on first contact
  SequenceHandle deductionCoroutine_;
  std::string unlockedKey_;
  std::string remainingKey_;
};

}  // namespace dd::game
