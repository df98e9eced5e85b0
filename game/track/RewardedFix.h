#pragma once
// A doll-fix ramp: a display doll on it wears the level's reference look, and the player
// running onto it is restored to that look, for free or for a rewarded advert. A rewarded ramp
// halts the player while the advert is offered; the advert overlay lets it run on whatever
// happens. Either ramp works once.
#include "engine/scene/Component.h"

namespace dd {
class BoxCollider;
}

namespace dd::game {

class BodyManager;
class PlayerManager;

class RewardedFix : public Component {
  DD_COMPONENT(RewardedFix)
 public:
  static constexpr const char* kPlacement = "Ramp_Doll_Fix";
  static constexpr float kDressDelay = 2.0f;  // seconds before the display doll is dressed

  bool IsRewarded = false;
  Ref<BodyManager> activePlayer;
  Ref<BoxCollider> col;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;

  [[nodiscard]] static PlayerManager* player();
  // Dresses the display doll in the level's reference look.
  void DressDisplayDoll();
  // The fix itself: the player wears the reference look, dances, and the ramp is used up.
  void Reward();
};

}  // namespace dd::game
