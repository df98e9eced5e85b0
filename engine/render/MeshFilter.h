#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace dd {

class MeshFilter : public Component {
  DD_COMPONENT(MeshFilter)
 public:
  Asset<Mesh> mesh;

  void Fields(FieldVisitor& f) override { f("mesh", mesh); }
  [[nodiscard]] Mesh* sharedMesh() const { return mesh.get(); }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = Asset<Mesh>(std::move(m)); }
  void SetSharedMesh(const Asset<Mesh>& m) { mesh = m; }
};

}  // namespace dd
