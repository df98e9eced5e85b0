#pragma once
// Which sides of a mesh's triangles can ever be seen. A closed surface whose triangles all wind
// the same way round is only seen from outside, so its far side need not be rasterised, which is
// most of the cost of a mesh to a software rasteriser. Worked out once, when the mesh is uploaded.
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace dd::frontend {

enum class MeshSides : std::uint8_t {
  Both,              // open, flat (a plane is seen from both sides) or of mixed windings
  CounterClockwise,  // closed; its triangles wind counter-clockwise seen from outside
  Clockwise,         // closed; they wind clockwise seen from outside
};

// `normals` (one per position) tell outside from inside; `indices` are triangles.
[[nodiscard]] MeshSides ClassifySides(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                      std::span<const std::uint32_t> indices);

// Sets the face culling for drawing a mesh of these sides under a transform that mirrors it (a
// negative determinant) or not: only its outside is drawn, or both sides.
void ApplyFaceCulling(MeshSides sides, bool mirrored);

}  // namespace dd::frontend
