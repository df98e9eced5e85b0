#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The character that plays a level; member names prefix stored keys ("Girl_Smelly").
DD_ENUM(PlayerType, Girl = 0, Boy = 1, Baby = 2)

}  // namespace dd::game
