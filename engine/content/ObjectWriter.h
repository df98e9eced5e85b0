#pragma once
// A live object tree written in the template format (what a round trip, a debug dump or an
// "export as template" needs). References inside the tree are written relative to its root;
// references to objects outside it are written as absolute world paths ("/Canvas/GamePlay").
#include "engine/content/Json.h"

namespace dd {

class SceneObject;

// Every component field is written; of the object values only those that differ from the
// defaults (tag "Untagged", layer 0, active, identity transform).
[[nodiscard]] Json WriteObject(SceneObject& root);

}  // namespace dd
