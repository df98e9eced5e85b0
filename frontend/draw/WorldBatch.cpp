/*
 * Gathers particles, billboards, quads and segments as loose triangles, six vertices a shape, and
 * draws them all in one call. Init must succeed first; Begin empties the list and sets the camera
 * axes and eye that later shapes are turned by; Draw uploads and renders. Triangles keep the order
 * they were added in, and since they are blended without writing depth, that order decides which
 * covers which.
 */
#include "frontend/draw/WorldBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {

namespace {
// Clamping first keeps 1.2 from overflowing the byte; adding 0.5 rounds to nearest, so 0.5 becomes
// 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
constexpr Vec2 kPlain{4.0f, 4.0f};  // uv beyond 2: no round mask
}  // namespace

WorldBatch::~WorldBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool WorldBatch::Init() {
  // A failed build returns before any GL object is made, so the names stay 0 and the destructor
  // skips them.
  if (!shader_.Build(kWorldBatchShader.name, kWorldBatchShader.body)) return false;
  uViewProj_ = shader_.Uniform("uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes reach the shader as 0 to 1, undoing ToByte.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, rgba)));
  glBindVertexArray(0);
  vertices_.reserve(6 * 4096);
  return true;
}

void WorldBatch::Begin(const Vec3& cameraRight, const Vec3& cameraUp, const Vec3& cameraPos) {
  vertices_.clear();
  right_ = cameraRight;
  up_ = cameraUp;
  eye_ = cameraPos;
}

void WorldBatch::Push(const Vec3& p, Vec2 uv, Color c) {
  vertices_.push_back({p, uv, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}});
}

void WorldBatch::Particle(const Vec3& center, float size, float angle, Color c) {
  if (size <= 0.0f || c.a <= 0.0f) return;
  const float h = size * 0.5f;
  const float ca = std::cos(angle), sa = std::sin(angle);
  // Both axes turn together and stay perpendicular: at a quarter turn r points along up_ and u
  // along minus right_.
  const Vec3 r = (right_ * ca + up_ * sa) * h;
  const Vec3 u = (up_ * ca - right_ * sa) * h;
  const Vec3 p0 = center - r - u, p1 = center + r - u, p2 = center + r + u, p3 = center - r + u;
  Push(p0, {-1, -1}, c);
  Push(p1, {1, -1}, c);
  Push(p2, {1, 1}, c);
  Push(p0, {-1, -1}, c);
  Push(p2, {1, 1}, c);
  Push(p3, {-1, 1}, c);
}

void WorldBatch::Billboard(const Vec3& center, Vec2 size, Color c) {
  if (c.a <= 0.0f) return;
  const Vec3 r = right_ * (size.x * 0.5f), u = up_ * (size.y * 0.5f);
  const Vec3 p0 = center - r - u, p1 = center + r - u, p2 = center + r + u, p3 = center - r + u;
  Push(p0, kPlain, c);
  Push(p1, kPlain, c);
  Push(p2, kPlain, c);
  Push(p0, kPlain, c);
  Push(p2, kPlain, c);
  Push(p3, kPlain, c);
}

void WorldBatch::Quad(const Vec3 (&p)[4], Color c, bool round) {
  if (c.a <= 0.0f) return;
  // Corners must run around the quad, because both triangles share the diagonal from p[0] to p[2].
  const Vec2 uv[4] = {round ? Vec2(-1, -1) : kPlain, round ? Vec2(1, -1) : kPlain,
                      round ? Vec2(1, 1) : kPlain, round ? Vec2(-1, 1) : kPlain};
  Push(p[0], uv[0], c);
  Push(p[1], uv[1], c);
  Push(p[2], uv[2], c);
  Push(p[0], uv[0], c);
  Push(p[2], uv[2], c);
  Push(p[3], uv[3], c);
}

void WorldBatch::Segment(const Vec3& a, const Vec3& b, float widthA, float widthB, Color ca, Color cb) {
  const Vec3 dir = b - a;
  const Vec3 toEye = eye_ - (a + b) * 0.5f;
  // The side is perpendicular to both the line and the view from its midpoint, which turns the
  // strip's face to the eye.
  Vec3 side = glm::cross(dir, toEye);
  const float len = glm::length(side);
  // The cross product vanishes for a zero-length segment or one pointing straight at the eye;
  // skipping it avoids dividing by zero.
  if (len < 1e-8f) return;
  side /= len;
  const Vec3 sa = side * (widthA * 0.5f), sb = side * (widthB * 0.5f);
  Push(a - sa, kPlain, ca);
  Push(a + sa, kPlain, ca);
  Push(b + sb, kPlain, cb);
  Push(a - sa, kPlain, ca);
  Push(b + sb, kPlain, cb);
  Push(b - sb, kPlain, cb);
}

void WorldBatch::Draw(const Mat4& viewProj) {
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // Capacity at least doubles when outgrown and never shrinks: 100 KB held and 120 KB needed gives
  // 200 KB.
  if (bytes > vboBytes_) vboBytes_ = std::max(bytes, vboBytes_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  shader_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glEnable(GL_BLEND);
  // Alpha has its own factors so coverage accumulates: 0.5 drawn over 0.5 leaves 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  // A depth clear obeys this mask, so leaving it off would make later clears do nothing. Blending
  // stays on and culling off for the caller.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace dd::frontend
