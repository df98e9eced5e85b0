/*
 * Turns a path such as "mesh:sphere?radius=0.5" into triangles in two steps. Parse reads the shape
 * and its numbers into a MeshRecipe, and Canonical writes them back in one normal spelling, which
 * also names the built mesh. Build picks the shape's builder, which appends vertices and
 * outward-facing triangles through a Builder, then works out the bounds and, if asked, a column of
 * bones. Round shapes repeat their first column of vertices at the end, so that the texture
 * coordinate can reach 1 there instead of jumping back to 0.
 */
#include "engine/render/MeshRecipe.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RecipeText.h"

namespace dd {
namespace {

// Collects vertices and triangles; each triangle is given in outward winding.
struct Builder {
  Mesh& m;
  // Pushes to all three lists so they stay the same length, and returns the new vertex's index for
  // use in Tri.
  std::uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
  }
  // Corners counter-clockwise in (u, v) with cross(u, v) = n: (-u-v), (u-v), (u+v), (-u+v).
  void Quad(const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& n) {
    // u and v are half edges: with u = (0.5, 0, 0) the face is 1 wide.
    const std::uint32_t a = Vertex(center - u - v, n, {0, 0});
    const std::uint32_t b = Vertex(center + u - v, n, {1, 0});
    const std::uint32_t c = Vertex(center + u + v, n, {1, 1});
    const std::uint32_t d = Vertex(center - u + v, n, {0, 1});
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A grid of rows (top to bottom) by columns (increasing angle about y): rows[r] * cols + s.
  // Going along a row turns toward +z at angle 0 and going down a column heads down, so
  // (r,s) (r,s+1) (r+1,s+1) faces out. Triangles collapsed at a pole are skipped.
  void Grid(std::uint32_t first, int rowCount, int cols) {
    // A row holds cols + 1 vertices because of the repeated seam column; with 24 columns, row 2
    // starts at first + 50.
    const auto at = [&](int r, int s) { return first + static_cast<std::uint32_t>(r * (cols + 1) + s); };
    for (int r = 0; r + 1 < rowCount; ++r)
      for (int s = 0; s < cols; ++s) {
        const std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
        // At a top pole a and b coincide, leaving this triangle without area; at a bottom pole c
        // and d do the same to the other one.
        if (glm::length(m.positions[b] - m.positions[a]) > 1e-7f) Tri(a, b, c);
        if (glm::length(m.positions[c] - m.positions[d]) > 1e-7f) Tri(a, c, d);
      }
  }
};

// Each face gets its own four vertices, 24 in all, because corners shared between faces could not
// have flat normals. In each call u and v are ordered so that cross(u, v) gives the outward
// normal.
void BuildBox(Builder& b, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  b.Quad(X * h.x, -Z * h.z, Y * h.y, X);
  b.Quad(-X * h.x, Z * h.z, Y * h.y, -X);
  b.Quad(Y * h.y, X * h.x, -Z * h.z, Y);
  b.Quad(-Y * h.y, X * h.x, Z * h.z, -Y);
  b.Quad(Z * h.z, X * h.x, Y * h.y, Z);
  b.Quad(-Z * h.z, -X * h.x, Y * h.y, -Z);
}

// Lies flat at y = 0, centred on the origin and facing up, with (n + 1) * (n + 1) vertices; n must
// be at least 1 because it divides.
void BuildPlane(Builder& b, float width, float depth, int n) {
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      b.Vertex({-width * 0.5f + width * u, 0, -depth * 0.5f + depth * v}, kVec3Up, {u, v});
    }
  const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      b.Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      b.Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
}

// Rows of a sphere-like surface: polar angle theta from the top, y shifted by `lift`.
void SphereRow(Builder& b, float radius, float theta, float lift, int cols, float v) {
  // Runs to cols inclusive: the last vertex repeats the first one's place but has u = 1.
  for (int s = 0; s <= cols; ++s) {
    const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(cols);
    const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    b.Vertex(n * radius + Vec3(0, lift, 0), n, {static_cast<float>(s) / static_cast<float>(cols), v});
  }
}

// The rows run from the top pole to the bottom one, so 16 rows and 24 columns give 17 * 25 = 425
// vertices.
void BuildSphere(Builder& b, float radius, int cols, int rows) {
  const auto first = static_cast<std::uint32_t>(b.m.positions.size());
  for (int r = 0; r <= rows; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rows);
    SphereRow(b, radius, kPi * t, 0.0f, cols, 1.0f - t);
  }
  b.Grid(first, rows + 1, cols);
}

void BuildCapsule(Builder& b, float radius, float height, int cols, int hemiRows) {
  // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below the
  // diameter is clamped to 0 and yields a sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  const float total = 2.0f * (half + radius);
  const auto first = static_cast<std::uint32_t>(b.m.positions.size());
  int rowCount = 0;
  for (int k = 0; k <= hemiRows; ++k, ++rowCount) {
    const float theta = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(hemiRows);
    const float y = half + radius * std::cos(theta);
    // v follows the height rather than the angle, so the texture is not squeezed on the straight
    // part; the top pole gets 1 and the bottom pole 0.
    SphereRow(b, radius, theta, half, cols, total > 0 ? (y + half + radius) / total : 0.0f);
  }
  // The equator row is written a second time, at the lower end. Grid joins the two equator rows,
  // and that band is the straight wall.
  for (int k = 0; k <= hemiRows; ++k, ++rowCount) {
    const float theta = 0.5f * kPi * (1.0f + static_cast<float>(k) / static_cast<float>(hemiRows));
    const float y = -half + radius * std::cos(theta);
    SphereRow(b, radius, theta, -half, cols, total > 0 ? (y + half + radius) / total : 0.0f);
  }
  b.Grid(first, rowCount, cols);
}

void BuildFrustum(Builder& b, float height, float rBottom, float rTop, int cols, bool caps) {
  const float yTop = height * 0.5f, yBottom = -height * 0.5f;
  const auto first = static_cast<std::uint32_t>(b.m.positions.size());
  // Top row first, since Grid expects rows from top to bottom.
  const float rows[2][2] = {{rTop, yTop}, {rBottom, yBottom}};
  for (int r = 0; r < 2; ++r)
    for (int s = 0; s <= cols; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(cols);
      // Perpendicular to the sloping side: height 1, bottom 0.5 and top 0 give 1 outward to 0.5
      // up, about (0.89, 0.45) once normalised. Equal radii give a level normal.
      const Vec3 n = glm::normalize(Vec3(height * std::cos(phi), rBottom - rTop, height * std::sin(phi)));
      b.Vertex({rows[r][0] * std::cos(phi), rows[r][1], rows[r][0] * std::sin(phi)}, n,
               {static_cast<float>(s) / static_cast<float>(cols), r == 0 ? 1.0f : 0.0f});
    }
  b.Grid(first, 2, cols);
  if (!caps) return;
  for (int r = 0; r < 2; ++r) {
    const float rad = rows[r][0], y = rows[r][1];
    // An end that comes to a point has no disc to close.
    if (rad <= 0) continue;
    const Vec3 n = r == 0 ? kVec3Up : -kVec3Up;
    // Caps have their own centre and ring, because their normals point straight up or down while
    // the side's point outward.
    const std::uint32_t center = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const auto ring = static_cast<std::uint32_t>(b.m.positions.size());
    for (int s = 0; s <= cols; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(cols);
      b.Vertex({rad * std::cos(phi), y, rad * std::sin(phi)}, n,
               {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < cols; ++s) {
      const std::uint32_t p = ring + static_cast<std::uint32_t>(s);
      // The angle runs from +x toward +z, so the top needs the reverse order for its cross product
      // to point up.
      if (r == 0)
        b.Tri(center, p + 1, p);
      else
        b.Tri(center, p, p + 1);
    }
  }
}

void BuildTorus(Builder& b, float radius, float tube, int cols, int sides) {
  // Rows go round the tube, columns round the y axis; (i,j) (i,j+1) (i+1,j+1) faces out.
  const auto first = static_cast<std::uint32_t>(b.m.positions.size());
  // Both loops include their end value, so there is a seam round the ring and another round the
  // tube; 32 by 12 gives 33 * 13 = 429 vertices.
  for (int i = 0; i <= cols; ++i) {
    const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(cols);
    for (int j = 0; j <= sides; ++j) {
      const float psi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
      const Vec3 n{std::cos(psi) * std::cos(phi), std::sin(psi), std::cos(psi) * std::sin(phi)};
      // Distance from the y axis: radius + tube on the outer side, radius - tube on the inner.
      const float ring = radius + tube * std::cos(psi);
      b.Vertex({ring * std::cos(phi), tube * std::sin(psi), ring * std::sin(phi)}, n,
               {static_cast<float>(i) / static_cast<float>(cols),
                static_cast<float>(j) / static_cast<float>(sides)});
    }
  }
  const auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(i * (sides + 1) + j); };
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < sides; ++j) {
      b.Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      b.Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
}

// Spaces bones evenly up the mesh's height and blends each vertex between the two nearest. It
// reads the stored bounds, so they must be up to date.
void AddBones(Mesh& m, int count) {
  const Bounds& bb = m.bounds();
  const float lo = bb.min.y, span = bb.max.y - bb.min.y;
  m.bindposes.clear();
  for (int i = 0; i < count; ++i) {
    // A single bone sits at mid height, which also avoids dividing by zero.
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
    // A bone at rest is only shifted up by its height, so the inverse is the same shift downward.
    m.bindposes.push_back(glm::translate(Mat4(1.0f), Vec3(0, -(lo + span * t), 0)));
  }
  m.boneWeights.resize(m.positions.size());
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    BoneWeight& w = m.boneWeights[v];
    // With one bone or a flat mesh there is nothing to blend, and the default weight ties the
    // vertex fully to bone 0.
    if (count == 1 || span <= 0) {
      w = BoneWeight{};
      continue;
    }
    // The whole part of t is the lower bone and the rest is the share of the upper one. With 3
    // bones over y -1 to 1, y = 0.5 gives t = 1.5: half bone 1, half bone 2.
    const float t = Clamp01((m.positions[v].y - lo) / span) * static_cast<float>(count - 1);
    // The topmost vertex has t = count - 1; capping i keeps i + 1 a real bone, and f = 1 then
    // gives that last bone the full weight.
    const int i = std::min(static_cast<int>(t), count - 2);
    const float f = t - static_cast<float>(i);
    w.index = {i, i + 1, 0, 0};
    w.weight = {1.0f - f, f, 0, 0};
  }
}

}  // namespace

// Only unreadable text or an unknown shape gives nullopt; a number out of range is warned about
// and replaced by its default.
std::optional<MeshRecipe> MeshRecipe::Parse(std::string_view path) {
  auto text = RecipeText::Parse(path, "mesh");
  if (!text) return std::nullopt;
  MeshRecipe r;
  if (!EnumFromName(text->kind(), r.shape)) {
    // Shape names are written in lower case in paths; the enumeration is capitalised.
    std::string cap = text->kind();
    cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
    if (!EnumFromName(cap, r.shape)) {
      LogWarn("mesh recipe '{}': unknown shape '{}'", path, text->kind());
      return std::nullopt;
    }
  }
  // Zero is accepted; only values below it fall back.
  const auto positive = [&](const char* key, float fallback) {
    const float v = text->Float(key, fallback);
    if (v < 0) {
      LogWarn("mesh recipe '{}': '{}' must not be negative; using {}", path, key, fallback);
      return fallback;
    }
    return v;
  };
  // Out of range means the default, not the nearest limit: a sphere asking for 2 segments gets 24,
  // not 3.
  const auto count = [&](const char* key, int fallback, int lo, int hi) {
    const int v = text->Int(key, fallback);
    if (v < lo || v > hi) {
      LogWarn("mesh recipe '{}': '{}' must be in {}..{}; using {}", path, key, lo, hi, fallback);
      return fallback;
    }
    return v;
  };
  switch (r.shape) {
    case MeshShape::Box: {
      const float all = positive("size", 1.0f);
      // `size` is the fallback for each axis, so size=2 with y=0.5 gives (2, 0.5, 2).
      r.size = {positive("x", all), positive("y", all), positive("z", all)};
      break;
    }
    case MeshShape::Plane:
      r.size = {positive("width", 1.0f), 0.0f, positive("depth", 1.0f)};
      r.segments = count("segments", 1, 1, 256);
      break;
    case MeshShape::Sphere:
      r.radius = positive("radius", 0.5f);
      r.segments = count("segments", 24, 3, 256);
      r.rings = count("rings", 16, 2, 256);
      break;
    case MeshShape::Capsule:
      r.radius = positive("radius", 0.5f);
      r.height = positive("height", 2.0f);
      r.segments = count("segments", 24, 3, 256);
      r.rings = count("rings", 8, 1, 128);
      break;
    case MeshShape::Cylinder:
      r.radius = positive("radius", 0.5f);
      r.height = positive("height", 2.0f);
      // Build and Canonical read only bottom and top for this shape, so the radius has to be
      // copied into both.
      r.bottom = r.top = r.radius;
      r.segments = count("segments", 24, 3, 256);
      r.caps = text->Bool("caps", true);
      break;
    case MeshShape::Cone:
      r.height = positive("height", 1.0f);
      r.bottom = positive("bottom", 0.5f);
      r.top = positive("top", 0.0f);
      r.segments = count("segments", 24, 3, 256);
      r.caps = text->Bool("caps", true);
      break;
    case MeshShape::Torus:
      r.radius = positive("radius", 0.5f);
      r.tube = positive("tube", 0.15f);
      r.segments = count("segments", 32, 3, 256);
      // The torus keeps its count round the tube in `rings`, though the path calls it "sides".
      r.rings = count("sides", 12, 3, 256);
      break;
  }
  // Read for every shape, and before WarnUnused so that the key has been used by then.
  r.bones = count("bones", 0, 0, 64);
  text->WarnUnused();
  return r;
}

std::string MeshRecipe::Canonical() const {
  // A cylinder is a cone with equal radii: both spellings share one cached mesh.
  std::string kind = EnumName(shape == MeshShape::Cylinder ? MeshShape::Cone : shape);
  kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
  std::string s = "mesh:" + kind;
  // Every parameter is written out, defaults included, so a path that leaves out a default and one
  // that spells it out give the same text. A new parameter that changes the mesh must be added
  // here, or different meshes would share a name.
  switch (shape) {
    case MeshShape::Box: s += fmt::format("?x={}&y={}&z={}", size.x, size.y, size.z); break;
    case MeshShape::Plane:
      s += fmt::format("?width={}&depth={}&segments={}", size.x, size.z, segments);
      break;
    case MeshShape::Sphere:
      s += fmt::format("?radius={}&segments={}&rings={}", radius, segments, rings);
      break;
    case MeshShape::Capsule:
      s += fmt::format("?radius={}&height={}&segments={}&rings={}", radius, height, segments, rings);
      break;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      s += fmt::format("?height={}&bottom={}&top={}&segments={}&caps={}", height, bottom, top,
                       segments, caps ? 1 : 0);
      break;
    case MeshShape::Torus:
      s += fmt::format("?radius={}&tube={}&segments={}&sides={}", radius, tube, segments, rings);
      break;
  }
  // Left out when there are no bones, so bones=0 and no key at all read alike.
  if (bones > 0) s += fmt::format("&bones={}", bones);
  return s;
}

Mesh MeshRecipe::Build() const {
  Mesh m;
  m.name = Canonical();
  Builder b{m};
  switch (shape) {
    case MeshShape::Box: BuildBox(b, size); break;
    case MeshShape::Plane: BuildPlane(b, size.x, size.z, segments); break;
    case MeshShape::Sphere: BuildSphere(b, radius, segments, rings); break;
    case MeshShape::Capsule: BuildCapsule(b, radius, height, segments, rings); break;
    case MeshShape::Cylinder:
    case MeshShape::Cone: BuildFrustum(b, height, bottom, top, segments, caps); break;
    case MeshShape::Torus: BuildTorus(b, radius, tube, segments, rings); break;
  }
  // Must come before AddBones, which places the bones by these bounds.
  m.RecalculateBounds();
  if (bones > 0) AddBones(m, bones);
  return m;
}

}  // namespace dd
