#pragma once
// Coarser copies of a mesh for where its detail is not seen: a part a few dozen pixels across
// (the runner seen from the chase camera, the reference doll in the corner of the screen) and
// every caster's shadow. A software rasteriser sets up each triangle on the main thread and
// fills it on its own, so a doll of some ten thousand triangles shown eighty pixels tall costs
// far more than its picture needs. Each copy is a new index list over the same vertices (a
// posed skinned mesh draws it as it is), made by collapsing the edges whose removal moves the
// surface least, and it carries how far its surface strays from the mesh's own: the drawer picks
// the coarsest copy whose stray stays under a pixel where the mesh is shown.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace dd::frontend {

struct LevelIndices {
  std::vector<std::uint32_t> indices;
  float error = 0.0f;  // the furthest the copy's surface strays from the mesh's, in its units
};

// Up to `levels` successively coarser copies of the triangles `indices` over `positions` (and
// their `normals`, when given: vertices that differ only in what the drawer does not use, a
// texture seam, are joined first, so the copies are not held at the seams). Each copy has at most
// three quarters of the triangles of the one before it; none when the mesh cannot be made so
// much coarser, or when an index lies past the vertices. A copy with more than one triangle in
// twenty turned over against the normals (a shape folded onto itself) ends the list.
[[nodiscard]] std::vector<LevelIndices> SimplifiedLevels(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                                         std::span<const std::uint32_t> indices, int levels);

}  // namespace dd::frontend
