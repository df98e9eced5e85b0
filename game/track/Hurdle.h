#pragma once
// A hurdle across the track. A stumbling hurdle trips the runner and leaves it smelly (the
// player's smell is what the doll fix later washes off); a kill hurdle does nothing.
#include "engine/scene/Component.h"

namespace dd::game {

DD_ENUM(HurdleType, Stumble = 0, Kill = 1)

class Hurdle : public Component {
  DD_COMPONENT(Hurdle)
 public:
  HurdleType type = HurdleType::Stumble;

  // Content knows the field as "Type": a component entry's "type" key names the component.
  void Fields(FieldVisitor& f) override { f("Type", type); }
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace dd::game
