/*
 * Makes the runner's components known to a TypeRegistry, binds handler names to member functions,
 * and adds two validators through a separate call that does not take the registry. Types and
 * handlers are registered on each call, the validators once per process.
 */
#include "game/runner/RegisterRunnerTypes.h"

#include "engine/content/ComponentValidators.h"
#include "game/runner/AiManager.h"
#include "game/runner/AnimationFunctions.h"
#include "game/runner/CamFollow.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/HightAdjust.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"
#include "game/runner/TerrainPatch.h"

namespace dd::game {

void RegisterRunnerTypes(TypeRegistry& registry) {
  registry.Register<PlayerManager>();
  registry.Register<PlayerMovement>();
  registry.Register<References>();
  registry.Register<AnimationFunctions>();
  registry.Register<AiManager>();
  registry.Register<FixedTouchField>();
  registry.Register<CamFollow>();
  registry.Register<HightAdjust>();
  registry.Register<TerrainPatch>();
  registry.RegisterHandler<AnimationFunctions>("CriticalHit", &AnimationFunctions::CriticalHit);
  registry.RegisterHandler<AnimationFunctions>("PutDownHair", &AnimationFunctions::PutDownHair);
  registry.RegisterHandler<AnimationFunctions>("ThrowHair", &AnimationFunctions::ThrowHair);
  registry.RegisterHandler<CamFollow>("QuickFollow", &CamFollow::QuickFollow);
  // A function-local static runs its initialiser on the first call alone, so filling a second
  // registry does not register the validators twice. The bool has no other use.
  static const bool validators = [] {
    RegisterValidator(PlayerMovement::kTypeName, &PlayerMovement::Validate);
    RegisterValidator(CamFollow::kTypeName, &CamFollow::Validate);
    return true;
  }();
  (void)validators;
}

}  // namespace dd::game
