#pragma once
// Draws the mesh of the MeshFilter on its object with its materials.
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace dd {

class MeshRenderer : public Renderer {
  DD_COMPONENT(MeshRenderer)
 public:
  [[nodiscard]] RendererKind kind() const override { return RendererKind::MeshRenderer; }
  // The mesh of the object's MeshFilter, or null.
  [[nodiscard]] Mesh* mesh() const;

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace dd
