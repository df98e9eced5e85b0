#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The mesh data a level loads for its swapped items.
class MeshDataHolder : public Component {
  DD_COMPONENT(MeshDataHolder)
};

}  // namespace dd::game
