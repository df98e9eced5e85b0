#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The character animator's bools; each member name is the parameter's name.
DD_ENUM(AnimationState, IsSmelly = 0, HasAI = 1, HasItems = 2, SadIdle = 3, IsSurfing = 4)

}  // namespace dd::game
