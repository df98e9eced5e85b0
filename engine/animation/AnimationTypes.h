#pragma once
// Registers the animation module with content: the Animator and tween-player component types and
// the two data asset types, "AnimatorController" and "AnimationClip" (JSON files under content/,
// loaded once per path for the run). Called by the content module's RegisterEngineTypes().
#include "engine/scene/TypeRegistry.h"

namespace dd {

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace dd
