#pragma once
// Draws a mesh deformed by bones: scene objects of a character's skeleton. Vertex v of the mesh
// is drawn at sum_i w_i * (bone_i world matrix * bindpose_i) * v, so a mesh taken from elsewhere
// deforms with this character once its bones are set to this character's skeleton. A missing
// bone (absent or destroyed) counts as the root bone, or as the renderer's own object.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace dd {

class SkinnedMeshRenderer final : public Renderer {
  DD_COMPONENT(SkinnedMeshRenderer)
 public:
  Asset<Mesh> sharedMesh;
  std::vector<Ref<SceneObject>> bones;
  Ref<SceneObject> rootBone;

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] RendererKind kind() const override { return RendererKind::SkinnedMeshRenderer; }

  [[nodiscard]] Mesh* mesh() const { return sharedMesh.get(); }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { sharedMesh = Asset<Mesh>(std::move(m)); }
  void SetSharedMesh(const Asset<Mesh>& m) { sharedMesh = m; }

  // World skinning matrices, one per bind pose of the mesh; `out` keeps its storage.
  void ComputeSkinMatrices(std::vector<Mat4>& out) const;
  // The current pose as a plain mesh in this renderer's local space (positions and normals
  // skinned; the rest copied). An unskinned mesh is copied as it is.
  void BakeMesh(Mesh& out) const;
};

}  // namespace dd
