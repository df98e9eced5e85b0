#pragma once
// Calling the handlers a button or event names ("ButtonsManager.BUTTON_Play").
#include "engine/scene/Reflect.h"

namespace dd {

class World;

// Calls each handler in order: on the component of the handler's type on the entry's target
// object, or, without a target, on the first component of that type on an active object of the
// world. An unknown handler, a dead target or a missing component is logged and skipped.
// Returns how many handlers ran.
int InvokeHandlers(World& world, const HandlerList& handlers);

}  // namespace dd
