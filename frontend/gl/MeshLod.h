#pragma once
// A coarse copy of a mesh for where its detail is not seen: its shadow, and the mesh drawn a few
// pixels across (the rival far down the track, the reference doll in the corner of the screen).
// Vertices are snapped together by cells of a grid over the mesh's bounds (each cell keeps the
// vertex nearest its vertices' mean) and the triangles that collapse are dropped. The copy is
// only a new index list over the same vertices, so a posed skinned mesh draws it as it is.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace dd::frontend {

// The triangles of `indices` over `positions` with vertices merged by a grid of `cells` cells
// along the bounds' longest side (cubic cells). Winding is kept. Empty when nothing is left, or
// when, against the vertices' `normals` (if given), more than one triangle in twenty came out
// turned over: a shape thinner than a cell, whose copy would show holes.
[[nodiscard]] std::vector<std::uint32_t> ClusterIndices(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                                        std::span<const std::uint32_t> indices, int cells);

}  // namespace dd::frontend
