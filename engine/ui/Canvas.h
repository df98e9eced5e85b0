#pragma once
// The root of an interface: the screen area its elements are laid out in, and how they reach the
// screen.
//
// Layout is authored for a reference resolution (1080 × 1920 by default) and scaled to the
// screen by one factor, the canvas scale. By default (`Expand`) the scale is the smaller of
// screen width / reference width and screen height / reference height, so the whole reference
// layout always fits and the longer side of a screen of another shape gets extra room (a tall
// phone gets more height, a tablet more width). `MatchWidthOrHeight` instead blends the two
// ratios geometrically by `matchWidthOrHeight` (0 = width only, 1 = height only):
// scale = 2^lerp(log2(w / refW), log2(h / refH), match). `ConstantPixelSize` uses scale 1.
// The canvas then measures screen size / scale in canvas units.
//
// Placement: with `ScreenSpaceCamera` and a live `worldCamera` (the interface camera), the canvas
// sits `planeDistance` in front of that camera, facing it, scaled so that it exactly fills its
// view; world-space conversions go through that camera. Otherwise (`ScreenSpaceOverlay`, or no
// live camera) world units are screen pixels. Either way the canvas object's transform is set by
// the canvas, and elements are drawn in hierarchy order, later siblings on top; canvases are
// drawn by `sortingOrder`, higher on top. A canvas below another canvas is an ordinary element
// of the outer one.
#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace dd {

DD_ENUM(CanvasRenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)
DD_ENUM(CanvasScaleMode, Expand, MatchWidthOrHeight, ConstantPixelSize)

class Canvas final : public Component {
  DD_COMPONENT(Canvas)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] bool isRootCanvas() const;
  [[nodiscard]] Vec2 screenSize() const;
  // Screen pixels per canvas unit.
  [[nodiscard]] float scaleFactor() const;
  // The canvas's own size in canvas units.
  [[nodiscard]] Vec2 canvasSize() const;
  // The camera that shows the canvas, or null when world units are screen pixels.
  [[nodiscard]] Camera* camera() const;

  [[nodiscard]] Vec2 WorldToScreen(const Vec3& world) const;
  [[nodiscard]] Vec3 ScreenToWorld(const Vec2& screen) const;
  // The ray through a screen point into the canvas's world.
  [[nodiscard]] Ray ScreenRay(const Vec2& screen) const;

  // Places the canvas object for the current screen and camera (the UiSystem calls it).
  void Refresh();

 private:
  friend class UiSystem;
  [[nodiscard]] float ScaleFor(const Vec2& screen) const;
  void Place(const Vec2& screen);

  // What the last placement was made from. The input phase asks every frame; the placement is
  // worked out again only when one of these differs (transform versions are read once the
  // transforms are clean, so that a move of any ancestor shows in them).
  struct Placement {
    bool valid = false;
    Vec2 screen{0, 0};
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    Vec2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0, planeDistance = 0;
    const Camera* camera = nullptr;
    std::uint32_t cameraVersion = 0, version = 0;
    bool orthographic = false;
    float orthographicSize = 0, fieldOfView = 0;
  };
  [[nodiscard]] Placement PlacementNow(const Vec2& screen) const;
  // Whether the last placement was made from what there is now.
  [[nodiscard]] bool Unchanged(const Vec2& screen) const;
  Placement placed_;
  // Whether a canvas is a root depends only on the tree's shape: kept with the world's
  // structure version it was found at. The layout asks it of every element's rect.
  mutable std::uint64_t rootVersion_ = 0;
  mutable bool rootKnown_ = false;
  mutable bool root_ = false;
};

}  // namespace dd
