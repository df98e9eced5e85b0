#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace dd::game {

// Authoring tool on a skinned object: bakes its current pose into a plain mesh and hands it to
// the mesh holder of `Obj`.
class Snapshoter : public Component {
  DD_COMPONENT(Snapshoter)
 public:
  Ref<SceneObject> Obj;

  void Fields(FieldVisitor& f) override { f("Obj", Obj); }

  // The baked mesh (also given to Obj's MeshFilter when it has one); null, with a warning, when
  // this object has no skinned renderer with a mesh.
  std::shared_ptr<Mesh> GetSnap();
};

}  // namespace dd::game
