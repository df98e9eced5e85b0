#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// Width of the secondary network's banner: the whole screen, or 320 units.
DD_ENUM(BannerWidth, Full = 0, Half = 1)

}  // namespace dd::game
