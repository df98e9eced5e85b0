#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// Marks the not-enough-cash popup of the customisation panel; how it hides again is authored.
class InsufficientCoins : public Component {
  DD_COMPONENT(InsufficientCoins)
};

}  // namespace dd::game
