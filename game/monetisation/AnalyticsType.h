#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The member's name is the event name the analytics event service receives.
DD_ENUM(AnalyticsType, Extras = 0, GameData = 1, Monetization = 2)

}  // namespace dd::game
