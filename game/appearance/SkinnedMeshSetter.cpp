/*
 * Writes the bones and root bone held by the SkinnedMeshGetter on this object back into the
 * skinned renderer beside it. Both components must be present, or the binding is left alone.
 */
#include "game/appearance/SkinnedMeshSetter.h"

#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/SkinnedMeshGetter.h"

namespace dd::game {

void SkinnedMeshSetter::Set() {
  auto* r = GetComponent<SkinnedMeshRenderer>();
  const auto* getter = GetComponent<SkinnedMeshGetter>();
  if (!r || !getter) {
    LogError("{}: skinned renderer {} not found on the player or the instantiated object; the item keeps "
             "its old bone binding",
             gameObject().Path(), r ? "bones (SkinnedMeshGetter)" : "(SkinnedMeshRenderer)");
    return;
  }
  r->bones = getter->Bones;
  r->rootBone = getter->RootBone;
}

}  // namespace dd::game
