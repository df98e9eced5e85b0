#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The cut of a top (Hoodie, Shirt) or of a bottom (Pent, Skirt).
DD_ENUM(ItemType, Hoodie = 0, Shirt = 1, Pent = 2, Skirt = 3)

}  // namespace dd::game
