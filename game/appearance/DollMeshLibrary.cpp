/*
 * Builds a mesh by name from a library entry, in one of two ways. An entry with its own vertices
 * is copied and gets no bone weights. Otherwise the parts are made from their recipes, moved to
 * their bone's rest position and merged into one mesh, each vertex bound to a single bone. Lookups
 * are linear and by exact name.
 */
#include "game/appearance/DollMeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace dd::game {

int DollMeshLibrary::BoneIndex(std::string_view bone) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return static_cast<int>(i);
  return -1;
}

// The scan runs to the end, so when two entries share a name the last one wins; BoneIndex instead
// stops at the first match.
const DollMeshDef* DollMeshLibrary::Find(std::string_view meshName) const {
  const DollMeshDef* def = nullptr;
  for (const auto& m : meshes)
    if (m.name == meshName) def = &m;
  return def;
}

std::shared_ptr<Mesh> DollMeshLibrary::Build(std::string_view meshName) const {
  const DollMeshDef* def = Find(meshName);
  if (!def) {
    LogWarn("doll mesh library '{}' has no mesh named '{}'", path, meshName);
    return nullptr;
  }
  auto out = std::make_shared<Mesh>();
  out->name = std::string(meshName);
  // Listed vertices take precedence: an entry that has both positions and parts ignores its parts.
  if (!def->positions.empty()) {
    out->positions = def->positions;
    out->normals = def->normals;
    out->uvs = def->uvs;
    for (int i : def->indices) {
      if (i < 0 || static_cast<std::size_t>(i) >= def->positions.size()) {
        LogWarn("doll mesh '{}/{}': index {} is outside its {} vertices; the mesh is left out", path, meshName, i,
                def->positions.size());
        return nullptr;
      }
      out->indices.push_back(static_cast<std::uint32_t>(i));
    }
    // One normal per vertex is required, so a missing or mismatched list is recomputed from the
    // triangles.
    if (out->normals.size() != out->positions.size()) out->RecalculateNormals();
    out->RecalculateBounds();
    return out;
  }
  // Every library bone gets a bind pose, used or not, so that bone indices mean the same in all
  // its skinned meshes. Bones rest without rotation, so the inverse is just the negated position.
  for (const DollBone& b : bones) out->bindposes.push_back(glm::translate(Mat4(1.0f), -b.position));
  for (std::size_t p = 0; p < def->parts.size(); ++p) {
    const DollMeshPart& part = def->parts[p];
    const int bone = BoneIndex(part.bone);
    if (bone < 0) {
      LogWarn("doll mesh '{}/{}': part {} names bone '{}', which the library does not list; left out", path,
              meshName, p, part.bone);
      // A skipped part does not fail the build; if all are skipped, the result is an empty mesh,
      // not null.
      continue;
    }
    const std::shared_ptr<Mesh> shape = RenderAssets::Global().GetMesh(part.recipe);
    if (!shape) {
      LogWarn("doll mesh '{}/{}': part {} recipe '{}' does not build; left out", path, meshName, p, part.recipe);
      continue;
    }
    // A bone at height 0.95 with a part at -0.2 puts the shape's origin at 0.75.
    const Vec3 at = bones[static_cast<std::size_t>(bone)].position + part.position;
    const Mat4 model = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(Euler(part.rotation.x, part.rotation.y, part.rotation.z)) *
                       glm::scale(Mat4(1.0f), part.scale);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scales such as
    // (1, 2, 1).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    // Must be read before this part's vertices are appended: the recipe's indices start at 0 and
    // are shifted by this amount.
    const auto first = static_cast<std::uint32_t>(out->positions.size());
    BoneWeight weight;
    weight.index = {bone, 0, 0, 0};
    weight.weight = {1, 0, 0, 0};
    for (std::size_t v = 0; v < shape->positions.size(); ++v) {
      out->positions.push_back(Vec3(model * Vec4(shape->positions[v], 1.0f)));
      const Vec3 n = v < shape->normals.size() ? normalMatrix * shape->normals[v] : Vec3(0, 1, 0);
      const float len = glm::length(n);
      out->normals.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
      out->uvs.push_back(v < shape->uvs.size() ? shape->uvs[v] : Vec2(0, 0));
      out->boneWeights.push_back(weight);
    }
    // A mirroring scale turns the triangles inside out; wind them back.
    const bool mirrored = part.scale.x * part.scale.y * part.scale.z < 0.0f;
    for (std::size_t i = 0; i + 2 < shape->indices.size(); i += 3) {
      out->indices.push_back(first + shape->indices[i]);
      out->indices.push_back(first + shape->indices[mirrored ? i + 2 : i + 1]);
      out->indices.push_back(first + shape->indices[mirrored ? i + 1 : i + 2]);
    }
  }
  out->RecalculateBounds();
  return out;
}

// Only the vertex data is copied; parts stay empty, and Build recognises the entry by its
// positions.
DollMeshDef DollMeshLibrary::Plain(std::string name, const Mesh& mesh) {
  DollMeshDef def;
  def.name = std::move(name);
  def.positions = mesh.positions;
  def.normals = mesh.normals;
  def.uvs = mesh.uvs;
  def.indices.assign(mesh.indices.begin(), mesh.indices.end());
  return def;
}

}  // namespace dd::game
