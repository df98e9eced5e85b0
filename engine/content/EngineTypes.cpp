#include "engine/content/EngineTypes.h"

#include "engine/scene/TypeRegistry.h"

// Each engine module that content can name registers here. A module whose folder is absent from
// this build is simply not called.
#if __has_include("engine/animation/AnimationTypes.h")
#include "engine/animation/AnimationTypes.h"
#define DD_HAS_ANIMATION 1
#endif
#if __has_include("engine/audio/RegisterAudioTypes.h")
#include "engine/audio/RegisterAudioTypes.h"
#define DD_HAS_AUDIO 1
#endif
#if __has_include("engine/physics/PhysicsTypes.h")
#include "engine/physics/PhysicsTypes.h"
#define DD_HAS_PHYSICS 1
#endif
#if __has_include("engine/render/RegisterRenderTypes.h")
#include "engine/render/RegisterRenderTypes.h"
#define DD_HAS_RENDER 1
#endif
#if __has_include("engine/ui/RegisterUiTypes.h")
#include "engine/ui/RegisterUiTypes.h"
#define DD_HAS_UI 1
#endif

namespace dd {

void RegisterEngineTypes(TypeRegistry& registry) {
#ifdef DD_HAS_PHYSICS
  RegisterPhysicsTypes(registry);
#endif
#ifdef DD_HAS_RENDER
  RegisterRenderTypes(registry);
#endif
#ifdef DD_HAS_ANIMATION
  RegisterAnimationTypes(registry);
#endif
#ifdef DD_HAS_AUDIO
  RegisterAudioTypes(registry);
#endif
#ifdef DD_HAS_UI
  RegisterUiTypes(registry);
#endif
  (void)registry;
}

void RegisterEngineTypes() { RegisterEngineTypes(TypeRegistry::Global()); }

}  // namespace dd
