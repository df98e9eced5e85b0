#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// A pickup on the track that carries one item; levels name the pickup of each reference item.
class Pickable : public Component {
  DD_COMPONENT(Pickable)
};

}  // namespace dd::game
