#pragma once
// A popup's own close action, for the buttons authored on it ("PopupCloser.Close" with the
// popup as target): the not-enough-cash popup and the unlocked-item popup close this way.
#include "engine/scene/Component.h"

namespace dd::game {

class PopupCloser : public Component {
  DD_COMPONENT(PopupCloser)
 public:
  void Close();
};

}  // namespace dd::game
