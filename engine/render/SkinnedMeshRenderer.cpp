/*
 * Turns bone poses into skinning matrices and can apply them on the CPU. BakeMesh takes its
 * matrices from ComputeSkinMatrices, blends them per vertex and brings the result from world space
 * into the renderer's own.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/SceneObject.h"

namespace dd {

void SkinnedMeshRenderer::Fields(FieldVisitor& f) {
  Renderer::Fields(f);
  f("sharedMesh", sharedMesh);
  f("bones", bones);
  f("rootBone", rootBone);
}

void SkinnedMeshRenderer::ComputeSkinMatrices(std::vector<Mat4>& out) const {
  out.clear();
  const Mesh* m = mesh();
  if (!m) return;
  const Mat4& fallback =
      rootBone ? rootBone->transform().localToWorldMatrix() : transform().localToWorldMatrix();
  // The bind poses set the count, so a `bones` list that is too short is filled up with the
  // fallback.
  for (std::size_t i = 0; i < m->bindposes.size(); ++i) {
    const SceneObject* bone = i < bones.size() ? bones[i].get() : nullptr;
    const Mat4& world = bone ? bone->transform().localToWorldMatrix() : fallback;
    out.push_back(world * m->bindposes[i]);
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  const Mesh* m = mesh();
  if (!m) {
    out = Mesh{};
    return;
  }
  out = *m;
  if (!m->skinned()) return;
  std::vector<Mat4> skin;
  ComputeSkinMatrices(skin);
  const Mat4 toLocal = transform().worldToLocalMatrix();
  const int boneCount = static_cast<int>(skin.size());
  for (std::size_t v = 0; v < m->positions.size() && v < m->boneWeights.size(); ++v) {
    const BoneWeight& w = m->boneWeights[v];
    Mat4 blend(0.0f);
    for (int k = 0; k < 4; ++k) {
      // Unused influences and indices outside the matrices are skipped. Weights 0.75 and 0.25 on
      // bones shifted by 0 and 4 move the vertex by 1.
      if (w.weight[k] == 0.0f || w.index[k] < 0 || w.index[k] >= boneCount) continue;
      blend += skin[static_cast<std::size_t>(w.index[k])] * w.weight[k];
    }
    const Mat4 local = toLocal * blend;
    out.positions[v] = Vec3(local * Vec4(m->positions[v], 1.0f));
    if (v < out.normals.size()) {
      // The w of 0 keeps translation out of the normal; one that collapses to nearly zero length
      // keeps its authored value.
      const Vec3 n = Vec3(local * Vec4(m->normals[v], 0.0f));
      const float len = glm::length(n);
      out.normals[v] = len > 1e-12f ? n / len : m->normals[v];
    }
  }
  // The pose is now in the positions, so the skinning data goes, and the copied bounds no longer
  // fit.
  out.boneWeights.clear();
  out.bindposes.clear();
  out.RecalculateBounds();
}

}  // namespace dd
