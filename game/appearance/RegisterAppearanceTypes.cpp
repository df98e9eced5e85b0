/*
 * Makes the appearance code known to the engine in one call: components to the type registry
 * passed in, data assets and the mesh loader to registries of their own. Scenes and assets refer
 * to these types by name, so a new component or data asset here needs its own line below.
 */
#include "game/appearance/RegisterAppearanceTypes.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/DataAsset.h"
#include "engine/scene/TypeRegistry.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/DataGetter.h"
#include "game/appearance/DollMeshLibrary.h"
#include "game/appearance/DollMeshes.h"
#include "game/appearance/ItemsRemover.h"
#include "game/appearance/JeweleryManager.h"
#include "game/appearance/MeshDataHolder.h"
#include "game/appearance/ResourcesLoader.h"
#include "game/appearance/SavingData.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/SkinnedMeshGetter.h"
#include "game/appearance/SkinnedMeshSetter.h"
#include "game/appearance/Snapshoter.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"

namespace dd::game {

void RegisterAppearanceTypes(TypeRegistry& r) {
  r.Register<WearableManager>();
  r.Register<WearableManagerImproved>();
  r.Register<SetColor>();
  r.Register<BodyManager>();
  r.Register<SkinnedMeshGetter>();
  r.Register<SkinnedMeshSetter>();
  r.Register<DataGetter>();
  r.Register<Snapshoter>();
  r.Register<ResourcesLoader>();
  r.Register<JeweleryManager>();
  r.Register<ItemsRemover>();
  RegisterDataAsset<SavingData>();
  RegisterDataAsset<MeshDataHolder>();
  RegisterDataAsset<DollMeshLibrary>();
  // Replaces the loader for all Mesh paths, not just doll ones; other paths are passed on to the
  // engine's recipes. Doll paths load a DollMeshLibrary, the data asset registered just above.
  DollMeshes::RegisterLoader();
  // Ties the content rules to the component's type name.
  RegisterValidator(WearableManagerImproved::kTypeName, &WearableManagerImproved::Validate);
}

}  // namespace dd::game
