// Which sides of a mesh can be seen, worked out from its triangles and normals: closed shapes
// show only their outside, whichever way their triangles wind; open or flat ones show both.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/RenderAssets.h"
#include "frontend/gl/MeshSides.h"

namespace dd::frontend {
namespace {

MeshSides SidesOf(const Mesh& m) { return ClassifySides(m.positions, m.normals, m.indices); }

TEST(MeshSides, ClosedShapesShowTheirOutsideOnly) {
  // The recipe shapes wind counter-clockwise about their outward normals.
  for (const char* recipe : {"mesh:box?size=1", "mesh:sphere?radius=0.5&segments=16&rings=10",
                             "mesh:torus?radius=1&tube=0.2&segments=16&sides=8"}) {
    const auto mesh = RenderAssets::Global().GetMesh(recipe);
    ASSERT_NE(mesh, nullptr) << recipe;
    EXPECT_EQ(SidesOf(*mesh), MeshSides::CounterClockwise) << recipe;
    // The same shape wound the other way round.
    Mesh flipped = *mesh;
    for (std::size_t t = 0; t + 2 < flipped.indices.size(); t += 3) std::swap(flipped.indices[t + 1], flipped.indices[t + 2]);
    EXPECT_EQ(SidesOf(flipped), MeshSides::Clockwise) << recipe;
  }
}

TEST(MeshSides, OpenFlatOrMixedShapesShowBothSides) {
  const auto plane = RenderAssets::Global().GetMesh("mesh:plane?width=6&depth=60&segments=1");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(SidesOf(*plane), MeshSides::Both) << "a plane is seen from above and below";

  const auto box = RenderAssets::Global().GetMesh("mesh:box?size=1");
  ASSERT_NE(box, nullptr);
  Mesh open = *box;
  open.indices.resize(open.indices.size() - 6);  // one face taken away: the inside shows through
  EXPECT_EQ(SidesOf(open), MeshSides::Both);
  Mesh mixed = *box;
  std::swap(mixed.indices[1], mixed.indices[2]);  // one triangle wound against the rest
  EXPECT_EQ(SidesOf(mixed), MeshSides::Both);
  Mesh broken = *box;
  broken.indices[0] = static_cast<std::uint32_t>(broken.positions.size() + 5);
  EXPECT_EQ(SidesOf(broken), MeshSides::Both) << "an index past the vertices";
}

}  // namespace
}  // namespace dd::frontend
