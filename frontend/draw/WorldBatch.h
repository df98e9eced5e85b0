#pragma once
// Camera-facing sprites, particles and line strips of one frame: coloured triangles in one
// stream buffer, drawn after the opaque meshes with depth test on and depth writes off.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "frontend/gl/ShaderProgram.h"

namespace dd::frontend {

class WorldBatch {
 public:
  WorldBatch() = default;
  ~WorldBatch();
  WorldBatch(const WorldBatch&) = delete;
  WorldBatch& operator=(const WorldBatch&) = delete;

  bool Init();
  // The camera's right and up axes make quads face it.
  void Begin(const Vec3& cameraRight, const Vec3& cameraUp, const Vec3& cameraPos);
  // A round soft particle of `size` (diameter) rotated by `angle` radians in the view plane.
  void Particle(const Vec3& center, float size, float angle, Color c);
  // A flat quad facing the camera (a sprite), `size` in world units.
  void Billboard(const Vec3& center, Vec2 size, Color c);
  // A quad through four world points (counter-clockwise seen from the front); `round` masks it
  // to the inscribed ellipse (circle sprites).
  void Quad(const Vec3 (&corners)[4], Color c, bool round);
  // A line of `width` between two points, turned to face the camera.
  void Segment(const Vec3& a, const Vec3& b, float widthA, float widthB, Color ca, Color cb);
  void Draw(const Mat4& viewProj);

  [[nodiscard]] std::size_t vertexCount() const { return vertices_.size(); }

 private:
  struct Vertex {
    Vec3 pos;
    Vec2 uv;
    std::uint8_t rgba[4];
  };
  void Push(const Vec3& p, Vec2 uv, Color c);

  ShaderProgram shader_;
  int uViewProj_ = -1;
  unsigned vao_ = 0, vbo_ = 0;
  std::size_t vboBytes_ = 0;
  std::vector<Vertex> vertices_;
  Vec3 right_{1, 0, 0}, up_{0, 1, 0}, eye_{0.0f};
};

}  // namespace dd::frontend
