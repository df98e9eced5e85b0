#pragma once
// A view of the world: where the front end draws from, and how points move between the world and
// the screen. The camera looks along its object's +z with +y up; its scale is ignored.
//
// Screen points are in pixels with the origin at the bottom-left of the screen and y up; their z
// is the distance in front of the camera along its view direction. `rect` is the part of the
// screen the camera draws to, in fractions of the screen (x, y, width, height); the aspect ratio
// comes from that part of the screen size the RenderWorld holds.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace dd {

DD_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Component {
  DD_COMPONENT(Camera)
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;       // vertical, degrees
  float orthographicSize = 5.0f;   // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;              // lower depths draw first
  int cullingMask = -1;            // bit n set: objects on layer n are drawn
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
  Vec4 rect{0, 0, 1, 1};

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Screen pixels this camera draws to (x, y, width, height).
  [[nodiscard]] Vec4 pixelRect() const;
  [[nodiscard]] float aspect() const;
  [[nodiscard]] bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
  }

  [[nodiscard]] Vec3 WorldToScreenPoint(const Vec3& world) const;
  [[nodiscard]] Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // Viewport points are fractions of the camera's rect (0..1), z as for screen points.
  [[nodiscard]] Vec3 WorldToViewportPoint(const Vec3& world) const;
  [[nodiscard]] Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // From the near plane through the screen point.
  [[nodiscard]] Ray ScreenPointToRay(const Vec2& screen) const;

  // For the front end: world to camera space (camera looks along +z), and camera space to clip
  // space (x, y, z in -1..1 inside the view; near plane at z = -1).
  [[nodiscard]] Mat4 ViewMatrix() const;
  [[nodiscard]] Mat4 ProjectionMatrix() const;

 private:
  friend class RenderWorld;
  [[nodiscard]] Vec2 screenSize() const;
  // Half extents of the view at distance 1 (perspective) or at any distance (orthographic), for
  // the pixel rect `r`.
  [[nodiscard]] Vec2 HalfExtent(const Vec4& r) const;
  // The camera's world position and its rotation's inverse, kept with the transform's change
  // version: the interface converts points through the camera several times a frame.
  struct View {
    bool valid = false;
    std::uint32_t version = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Quat inverseRotation{1, 0, 0, 0};
  };
  [[nodiscard]] const View& view() const;
  int listSlot_ = -1;
  mutable View view_;
  mutable float tanHalfFovOf_ = -1.0f;  // the field of view tanHalfFov_ was worked out for
  mutable float tanHalfFov_ = 0.0f;
};

}  // namespace dd
