#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The level-complete reward: the level's cash, multiplied by a swinging gauge for an advert.
class CashMultiplier : public Component {
  DD_COMPONENT(CashMultiplier)
 public:
  void Init();
};

}  // namespace dd::game
