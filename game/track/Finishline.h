#pragma once
// The finish line: each runner that crosses it stops and hands over to the level's ending.
#include "engine/scene/Component.h"

namespace dd::game {

class Finishline : public Component {
  DD_COMPONENT(Finishline)
 public:
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace dd::game
