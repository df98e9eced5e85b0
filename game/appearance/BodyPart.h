#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The body parts the gates stretch and shrink.
DD_ENUM(BodyPart, Torso = 0, Shoulders = 1, Arms = 2, Neck = 3, Head = 4, Legs = 5)

}  // namespace dd::game
