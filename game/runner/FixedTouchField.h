#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The play area's touch field: one finger turned into one steering value.
class FixedTouchField : public Component {
  DD_COMPONENT(FixedTouchField)
 public:
  // A finger is down on the field.
  static inline bool Pressed = false;
  // The field accepts pointer events; cleared during the rival preview.
  static inline bool AllowTouch = true;
};

}  // namespace dd::game
