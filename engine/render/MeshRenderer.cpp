/*
 * Resolves the sibling MeshFilter on first use, retrying while none is found.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/SceneObject.h"

namespace dd {

Mesh* MeshRenderer::mesh() const {
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_ ? filter_->sharedMesh() : nullptr;
}

}  // namespace dd
