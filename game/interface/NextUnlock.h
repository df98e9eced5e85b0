#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The progress bar toward the next unlockable item on the level-complete panel.
class NextUnlock : public Component {
  DD_COMPONENT(NextUnlock)
 public:
  void Setup();
};

}  // namespace dd::game
