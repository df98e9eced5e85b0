#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The on-screen judging of the doll against the level's reference look.
class ComparisonManager : public Component {
  DD_COMPONENT(ComparisonManager)
 public:
  void Init();
  void StartComparing();
};

}  // namespace dd::game
