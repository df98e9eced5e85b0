/*
 * Makes the idle components known to the registry and binds the handler names that content uses to
 * their methods. The handler strings must match the authored content exactly.
 */
#include "game/idle/RegisterIdleTypes.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/Inspector.h"
#include "game/idle/CameraStepBack.h"
#include "game/idle/IdleManager.h"
#include "game/idle/IdleMovement.h"
#include "game/idle/UnlockObject.h"
#include "game/idle/ZoneMarker.h"

namespace dd::game {

void RegisterIdleTypes(TypeRegistry& registry) {
  registry.Register<IdleManager>();
  registry.Register<IdleMovement>();
  registry.Register<UnlockObject>();
  registry.Register<ZoneMarker>();
  registry.Register<CameraStepBack>();
  registry.RegisterHandler<IdleManager>("LoadMainScene", &IdleManager::LoadMainScene);
  registry.RegisterHandler<CameraStepBack>("SetpBack", &CameraStepBack::SetpBack);
  // Registered once however often this runs: a second copy would report every problem twice.
  static const bool validators = [] {
    RegisterValidator(UnlockObject::kTypeName, &UnlockObject::Validate);
    return true;
  }();
  (void)validators;
  // Reads Instance at each call, so the root can be registered before an idle scene loads and
  // follows whichever manager is current.
  Inspector::RegisterRoot("IdleManager", [] { return IdleManager::Instance; });
}

}  // namespace dd::game
