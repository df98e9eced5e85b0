#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The burst of coins that flies picked-up cash to the cash counter.
class CoinsGenerator : public Component {
  DD_COMPONENT(CoinsGenerator)
};

}  // namespace dd::game
