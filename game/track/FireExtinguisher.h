#pragma once
// A fire extinguisher beside the track: the player running into it is offered a rewarded advert
// that puts out the burning head. A refused or unavailable advert leaves it in place, to be
// offered again on the next pass.
#include "engine/scene/Component.h"

namespace dd::game {

class FireExtinguisher : public Component {
  DD_COMPONENT(FireExtinguisher)
 public:
  static constexpr const char* kPlacement = "Ramp_FireExtinguisher";

  void OnTriggerBegin(Collider& other) override;

  // What the advert pays: the fire goes out and the extinguisher is used up.
  void Reward();
};

}  // namespace dd::game
