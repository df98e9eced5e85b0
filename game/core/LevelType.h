#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The play type of a level, which also picks its environment.
DD_ENUM(LevelType, Env_1 = 0, Env_2 = 1, Surfing = 2)

}  // namespace dd::game
