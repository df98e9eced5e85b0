#pragma once
// Cash lying on the track. The player running through it gets its value at once, as cash and as
// the level's winnings, and a coin flies from its place on screen to the cash counter. The rival
// takes no cash.
#include "engine/scene/Component.h"

namespace dd::game {

class CashPick : public Component {
  DD_COMPONENT(CashPick)
 public:
  int value = 20;

  void Fields(FieldVisitor& f) override { f("value", value); }
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace dd::game
