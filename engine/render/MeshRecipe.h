#pragma once
// The shapes a mesh recipe can name, their parameters and the geometry built from them:
//   mesh:box?x=1&y=1&z=1                       (size= sets all three)
//   mesh:plane?width=1&depth=1&segments=1      (in the x-z plane, facing up)
//   mesh:sphere?radius=0.5&segments=24&rings=16
//   mesh:capsule?radius=0.5&height=2&segments=24&rings=8
//   mesh:cylinder?radius=0.5&height=2&segments=24&caps=1
//   mesh:cone?height=1&bottom=0.5&top=0&segments=24&caps=1   (a flared skirt is a cone with a top)
//   mesh:torus?radius=0.5&tube=0.15&segments=32&sides=12
// Every shape is centred on the origin, its axis along y. `bones=N` adds N bones spaced evenly
// up the y extent of the shape, each vertex weighted between its two nearest bones, so a
// recipe mesh can be bent by a skinned renderer.
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(MeshShape, Box, Plane, Sphere, Capsule, Cylinder, Cone, Torus)

struct MeshRecipe {
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};        // box; plane uses x (width) and z (depth)
  float radius = 0.5f;       // sphere, capsule, cylinder; torus: ring radius
  float height = 1.0f;       // capsule, cylinder, cone
  float bottom = 0.5f;       // cone: radius at the bottom
  float top = 0.0f;          // cone: radius at the top
  float tube = 0.15f;        // torus: tube radius
  int segments = 24;         // around the y axis (plane: grid cells per side)
  int rings = 16;            // sphere: from pole to pole; capsule: per half sphere; torus: sides
  bool caps = true;          // cylinder, cone
  int bones = 0;

  // Null (with a warning naming the path) for an unknown shape; bad parameters are warned
  // about and replaced by their defaults.
  static std::optional<MeshRecipe> Parse(std::string_view path);
  // One text per distinct geometry, every parameter written out: the cache key.
  [[nodiscard]] std::string Canonical() const;
  [[nodiscard]] Mesh Build() const;
};

}  // namespace dd
