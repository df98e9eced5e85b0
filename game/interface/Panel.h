#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The main scene's full-screen panels.
DD_ENUM(Panel, MainMenu = 0, GamePlay = 1, LevelComplete = 2, LevelFail = 3, Customization = 4)

}  // namespace dd::game
