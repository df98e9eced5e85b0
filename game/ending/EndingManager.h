#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// A level's staged ending: the judging stage, the winner's sequence and the doll box.
class EndingManager : public Component {
  DD_COMPONENT(EndingManager)
 public:
  // Prepares the ending for the level just spawned.
  void Init();
};

}  // namespace dd::game
