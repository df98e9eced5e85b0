#pragma once
// The meshes of one character type, described as parts rigidly bound to the bones of the doll
// rig: every mesh of a library is skinned to the same bone list in the same order, so any of them
// can be swapped onto any catalogue item of that character and bound to its skeleton. Vertices are
// in the model's rest pose (a static renderer, such as a pickup, shows the item as worn).
//
//   {"type": "DollMeshLibrary",
//    "bones": [{"name": "Hips", "position": [0, 0.95, 0]}, ...],         rest positions, model space
//    "meshes": [{"name": "Dress_5", "parts": [
//        {"bone": "Hips", "recipe": "mesh:cone?height=0.5&bottom=0.3&top=0.15",
//         "position": [0, -0.2, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]}]}
//
// A part's position is relative to its bone's rest position; rotation is euler degrees. A mesh
// may instead list its vertices ("positions", "normals", "uvs", "indices"): snapshots are kept so.
// Meshes are named by "doll:<library path>/<mesh name>" (see DollMeshes).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace dd::game {

struct DollBone {
  std::string name;
  Vec3 position{0, 0, 0};

  void Fields(FieldVisitor& f) {
    f("name", name);
    f("position", position);
  }
};

struct DollMeshPart {
  std::string bone;
  std::string recipe;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};
  Vec3 scale{1, 1, 1};

  void Fields(FieldVisitor& f) {
    f("bone", bone);
    f("recipe", recipe);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
  }
};

struct DollMeshDef {
  std::string name;
  std::vector<DollMeshPart> parts;
  // A plain mesh written out vertex by vertex (a snapshot of a posed item) instead of parts; it
  // is not skinned.
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<int> indices;

  void Fields(FieldVisitor& f) {
    f("name", name);
    f("parts", parts);
    f("positions", positions);
    f("normals", normals);
    f("uvs", uvs);
    f("indices", indices);
  }
};

struct DollMeshLibrary : DataAsset {
  static constexpr const char* kAssetType = "DollMeshLibrary";

  std::vector<DollBone> bones;
  std::vector<DollMeshDef> meshes;

  void Fields(FieldVisitor& f) {
    f("bones", bones);
    f("meshes", meshes);
  }

  // The entry named `meshName`, or null.
  [[nodiscard]] const DollMeshDef* Find(std::string_view meshName) const;
  // Index of the bone named `bone`, or -1.
  [[nodiscard]] int BoneIndex(std::string_view bone) const;
  // The mesh named `meshName`, built from its parts; null (warned, naming the library) when the
  // library has no such mesh. A part naming an unknown bone or a recipe that does not build is
  // warned about and left out.
  [[nodiscard]] std::shared_ptr<Mesh> Build(std::string_view meshName) const;

  // A library entry holding `mesh` vertex by vertex (skinning dropped), for writing out.
  [[nodiscard]] static DollMeshDef Plain(std::string name, const Mesh& mesh);
};

}  // namespace dd::game
