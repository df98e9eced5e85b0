#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// When the no-internet popup follows the connection: only when asked, by a test every two
// seconds, or at every scene change.
DD_ENUM(PopupStatus, OnDemand = 0, OnUpdateLoop = 1, OnSceneChange = 2)

}  // namespace dd::game
