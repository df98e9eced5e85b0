#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The game's sounds; the authored table maps each to a clip.
DD_ENUM(SoundType, ButtonClick = 0, Win = 1, Fail = 2, BG = 3, CashPick = 4, ItemPickGood = 5,
        StarPoint = 6, Stumble = 7, GateItem = 8, Showered = 9, ItemPickBad = 10, Kick = 11,
        BoosterJump = 12, BoosterSlide = 13, PanelPop = 14)

inline constexpr int kSoundTypeCount = 15;

}  // namespace dd::game
