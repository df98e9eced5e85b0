#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The item a step of the next-unlock bar fills; also its index among the bar's item pictures.
DD_ENUM(fillBarType, Dress_1 = 0, Dress_2 = 1, Dress_3 = 2)

}  // namespace dd::game
