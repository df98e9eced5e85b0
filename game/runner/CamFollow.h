#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The camera rig that follows the runner.
class CamFollow : public Component {
  DD_COMPONENT(CamFollow)
};

}  // namespace dd::game
