/*
 * Makes the track components known to a type registry, binds the handlers that scene events call
 * by name, and installs content checks and an inspector entry. The first two belong to the
 * registry passed in and are repeated for each call; the rest is done once per process.
 */
#include "game/track/RegisterTrackTypes.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/Inspector.h"
#include "game/feedback/ParticleManager.h"
#include "game/track/CartLine.h"
#include "game/track/DefaultBox.h"
#include "game/track/DollBox.h"
#include "game/track/DollChecker.h"
#include "game/track/DollHouse.h"
#include "game/track/FashionHouse.h"
#include "game/track/Finishline.h"
#include "game/track/FireExtinguisher.h"
#include "game/track/Gate.h"
#include "game/track/Hit.h"
#include "game/track/Hurdle.h"
#include "game/track/JumpPatch.h"
#include "game/track/PaintPool.h"
#include "game/track/Pickable.h"
#include "game/track/RewardedFix.h"
#include "game/track/SprayCan.h"

namespace dd::game {

void RegisterTrackTypes(TypeRegistry& registry) {
  registry.Register<Gate>();
  registry.Register<Pickable>();
  registry.Register<PaintPool>();
  registry.Register<SprayCan>();
  registry.Register<JumpPatch>();
  registry.Register<Hurdle>();
  registry.Register<Hit>();
  registry.Register<FireExtinguisher>();
  registry.Register<RewardedFix>();
  registry.Register<DollChecker>();
  registry.Register<FashionHouse>();
  registry.Register<Finishline>();
  registry.Register<DollBox>();
  registry.Register<DefaultBox>();
  registry.Register<DollHouse>();
  registry.Register<CartLine>();
  registry.Register<ParticleManager>();
  // The doll house is driven by events authored in the scene.
  registry.RegisterHandler<DollHouse>("Init", &DollHouse::Init);
  // The string is the name authored scenes use, so renaming the method must not change it.
  registry.RegisterHandler<DollHouse>("SetupCurrentCharacter", &DollHouse::SetupCurrentCharacter);
  registry.RegisterHandler<DollBox>("SetSkin", &DollBox::SetSkin);
  // A static local's initialiser runs only on the first call, so a second registry gets its types
  // without the validators being registered twice.
  static const bool once = [] {
    RegisterValidator(ParticleManager::kTypeName, &ParticleManager::Validate);
    RegisterValidator(DollBox::kTypeName, &DollBox::Validate);
    // A function is passed so that Instance is read when asked for; at registration the manager
    // may not exist yet.
    Inspector::RegisterRoot("ParticleManager", [] { return ParticleManager::Instance; });
    return true;
  }();
  (void)once;
}

}  // namespace dd::game
