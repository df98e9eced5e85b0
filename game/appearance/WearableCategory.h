#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The five categories of a character's outfit; one worn item each.
DD_ENUM(WearableCategory, Hair = 0, Shirt = 1, Dress = 2, Pent = 3, Shoes = 4)

}  // namespace dd::game
