#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The character animator's triggers; each member name is the parameter's name.
DD_ENUM(AnimationsName, Idle = 0, Walk = 1, ChangeHair = 2, Stumble = 3, Jump = 4, Slide = 5,
        JumpToStage = 6, Winner = 7, Loser = 8, BackFlip = 9, KickAI = 10, Fall = 11,
        RampDance = 12, StandPose = 13)

}  // namespace dd::game
