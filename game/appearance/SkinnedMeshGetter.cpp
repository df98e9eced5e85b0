/*
 * Copies the bone list and root bone from the skinned renderer beside it, for SkinnedMeshSetter to
 * write back later.
 */
#include "game/appearance/SkinnedMeshGetter.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dd::game {

void SkinnedMeshGetter::GetValues() {
  const SkinnedMeshRenderer* r = GetComponent<SkinnedMeshRenderer>();
  if (!r) return;
  Bones = r->bones;
  RootBone = r->rootBone;
}

}  // namespace dd::game
