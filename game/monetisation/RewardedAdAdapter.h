#pragma once
// A button's way to a rewarded advert: the handlers in `OnRewardComplete` run when the reward is
// earned.
#include <string>

#include "engine/scene/Component.h"

namespace dd::game {

class RewardedAdAdapter : public Component {
  DD_COMPONENT(RewardedAdAdapter)
 public:
  std::string PlacementName;
  HandlerList OnRewardComplete;

  void Fields(FieldVisitor& f) override;

  // Bound to the button.
  void CallRewardedAd();
};

}  // namespace dd::game
