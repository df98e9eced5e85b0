/*
 * Maps points between world, viewport and screen space for a camera posed by its Transform, and
 * builds matching view and projection matrices. Point conversions pass through camera space, where
 * +z is forward, using the cached pose and the half size of the view. The screen size comes from
 * the RenderWorld that the camera joins while enabled, with a fixed fallback when there is none.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Camera::Fields(FieldVisitor& f) {
  f("orthographic", orthographic);
  f("fieldOfView", fieldOfView);
  f("orthographicSize", orthographicSize);
  f("nearClipPlane", nearClipPlane);
  f("farClipPlane", farClipPlane);
  f("depth", depth);
  f("cullingMask", cullingMask);
  f("clearFlags", clearFlags);
  f("backgroundColor", backgroundColor);
  f("rect", rect);
}

void Camera::OnEnable() { RenderWorld::Of(world()).Add(*this); }

void Camera::OnDisable() {
  if (RenderWorld* rw = world().GetSystem<RenderWorld>()) rw->Remove(*this);
}

Vec2 Camera::screenSize() const {
  const RenderWorld* rw = world().GetSystem<RenderWorld>();
  return rw ? Vec2(static_cast<float>(rw->screenWidth()), static_cast<float>(rw->screenHeight()))
            : Vec2(1080.0f, 1920.0f);
}

Vec4 Camera::pixelRect() const {
  const Vec2 s = screenSize();
  // rect holds fractions of the screen as x, y, width, height: (0, 0.5, 1, 0.5) on 1080 by 1920
  // gives (0, 960, 1080, 960).
  return {rect.x * s.x, rect.y * s.y, rect.z * s.x, rect.w * s.y};
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.0f;
}

// Half the view's width and height: in world units when orthographic, per unit of depth in
// perspective. The tangent is recomputed only when fieldOfView differs from the value it was
// cached for; 90 degrees gives 1.
Vec2 Camera::HalfExtent(const Vec4& r) const {
  const float aspect = r.w > 0 ? r.z / r.w : 1.0f;
  if (orthographic) return {orthographicSize * aspect, orthographicSize};
  if (fieldOfView != tanHalfFovOf_) {
    tanHalfFov_ = std::tan(0.5f * fieldOfView * kDeg2Rad);
    tanHalfFovOf_ = fieldOfView;
  }
  return {tanHalfFov_ * aspect, tanHalfFov_};
}

const Camera::View& Camera::view() const {
  const Transform& t = transform();
  // The pose is refreshed lazily, when the transform's change version differs from the cached one.
  if (!view_.valid || view_.version != t.changeVersion()) {
    view_.position = t.position();
    view_.rotation = t.rotation();
    view_.inverseRotation = glm::inverse(view_.rotation);
    view_.version = t.changeVersion();
    view_.valid = true;
  }
  return view_;
}

namespace {

Vec3 ToViewport(const Camera& c, const Vec3& v, const Vec2& h) {
  Vec2 ndc;
  if (c.orthographic) {
    ndc = {v.x / h.x, v.y / h.y};
  } else {
    // Keeps the division finite at the camera's plane. The returned z stays the true depth, so a
    // negative one marks a point behind the camera, whose x and y come out mirrored.
    const float z = std::fabs(v.z) > 1e-12f ? v.z : 1e-12f;
    ndc = {v.x / (z * h.x), v.y / (z * h.y)};
  }
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

}  // namespace

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const View& w = view();
  return ToViewport(*this, w.inverseRotation * (world - w.position), HalfExtent(pixelRect()));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Vec2 h = HalfExtent(pixelRect());
  const Vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
  const float z = viewport.z;
  // Undoes ToViewport: in perspective, viewport x 0.75 is ndc 0.5, which at half width 1 and depth
  // 10 lies 5 units right.
  const Vec3 v = orthographic ? Vec3(ndc.x * h.x, ndc.y * h.y, z) : Vec3(ndc.x * h.x * z, ndc.y * h.y * z, z);
  const View& w = view();
  return w.position + w.rotation * v;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 r = pixelRect();
  const View& w = view();
  const Vec3 vp = ToViewport(*this, w.inverseRotation * (world - w.position), HalfExtent(r));
  return {r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Vec4 r = pixelRect();
  // An empty rect maps to the viewport's centre instead of dividing by zero.
  const float u = r.z > 0 ? (screen.x - r.x) / r.z : 0.5f;
  const float v = r.w > 0 ? (screen.y - r.y) / r.w : 0.5f;
  return ViewportToWorldPoint({u, v, screen.z});
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Ray ray;
  ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // Both points lie on one line through the camera, so their difference is the ray's direction.
    const Vec3 far = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    ray.direction = glm::normalize(far - ray.origin);
  }
  return ray;
}

Mat4 Camera::ViewMatrix() const {
  // Scale is left out, so a scaled object does not distort the view.
  const Mat4 world = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const Vec2 h = HalfExtent(pixelRect());
    return glm::orthoLH_NO(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace dd
