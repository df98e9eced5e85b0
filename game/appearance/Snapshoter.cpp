/*
 * Bakes the skinned renderer's current pose into a new mesh, names it after the object and shares
 * it with the target's MeshFilter. The caller gets the mesh even when the target is unset or has
 * no filter to take it.
 */
#include "game/appearance/Snapshoter.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dd::game {

std::shared_ptr<Mesh> Snapshoter::GetSnap() {
  const auto* skinned = GetComponent<SkinnedMeshRenderer>();
  if (!skinned || !skinned->mesh()) {
    LogWarn("{}: Snapshoter needs a skinned renderer with a mesh on its own object", gameObject().Path());
    return nullptr;
  }
  auto baked = std::make_shared<Mesh>();
  skinned->BakeMesh(*baked);
  baked->name = gameObject().name + " (snapshot)";
  if (SceneObject* target = Obj.get()) {
    if (auto* filter = target->GetComponent<MeshFilter>())
      filter->SetSharedMesh(baked);
    else
      LogWarn("{}: Snapshoter target '{}' has no MeshFilter to receive the snapshot", gameObject().Path(),
              target->Path());
  }
  return baked;
}

}  // namespace dd::game
