#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The game's screen orientation, as the resolution choice reads its device table.
DD_ENUM(ScreenOrientation, Portrait = 0, Landscape = 1)

}  // namespace dd::game
