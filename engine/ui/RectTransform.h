#pragma once
// The rectangle of an interface element, laid out against its parent's rectangle.
//
// The rectangle's size is the parent's size times (anchorMax - anchorMin) plus `sizeDelta`; its
// pivot (in fractions of the rectangle) sits at `anchoredPosition` from the anchor reference
// point, which is the point between the anchors picked by the pivot. Units are canvas units
// (see Canvas: the 1080 × 1920 reference layout scaled to the screen).
//
// The object's Transform stays the truth for where the element is: the anchored position is
// read from and written to its local x and y, so code and tweens may move, scale and rotate the
// element through the Transform as they like. When a parent's rectangle changes (a new screen
// size, a parent's anchors, pivot or size set through here) the element moves with its anchors,
// keeping its anchored position. On re-parenting the element keeps its place, and its anchored
// position is read anew against the new parent. The authored `anchoredPosition` field is applied
// to the Transform once, when the element is first laid out; the z of the local position is
// left alone.
#include <array>
#include <cstdint>

#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace dd {

class Canvas;

class RectTransform final : public Component {
  DD_COMPONENT(RectTransform)
 public:
  void Fields(FieldVisitor& f) override;
  void OnCreate() override;

  // ---- layout ----
  [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
  [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
  [[nodiscard]] Vec2 pivot() const { return pivot_; }
  [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
  [[nodiscard]] Vec2 anchoredPosition() const;
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  // Sets the size along one axis (0 = x, 1 = y) whatever the anchors, keeping the pivot's place.
  void SetSize(int axis, float size);

  // ---- results ----
  // In the element's own local space: the pivot at the origin.
  [[nodiscard]] Rect rect() const;
  [[nodiscard]] Vec2 size() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(std::array<Vec3, 4>& out) const;
  // The same corners as screen pixels (origin bottom-left).
  void GetScreenCorners(std::array<Vec2, 4>& out) const;
  // Bounding boxes: in screen pixels, and in canvas units from the canvas's bottom-left corner.
  [[nodiscard]] Rect ScreenRect() const;
  [[nodiscard]] Rect CanvasRect() const;
  // Where a screen point falls on the element's plane, in its local space; false when the
  // plane is seen edge-on.
  bool ScreenPointToLocalPoint(const Vec2& screen, Vec2& local) const;
  [[nodiscard]] bool ContainsScreenPoint(const Vec2& screen) const;

  // The root canvas this element is drawn on, or null.
  [[nodiscard]] Canvas* canvas() const;
  [[nodiscard]] RectTransform* parentRect() const;

 private:
  friend class Canvas;
  friend class UiSystem;
  [[nodiscard]] Vec2 AnchorReference() const;
  [[nodiscard]] bool DrivenByCanvas() const;
  void EnsureAligned() const;
  void Realign() const;
  // Re-lays out every element below this one after this rectangle changed.
  void RealignChildren() const;
  static void RealignTree(const SceneObject& root);
  // ContainsScreenPoint for a caller that has the canvas's ray through the point and this
  // rect's size() already; `driven`: DrivenByCanvas().
  [[nodiscard]] bool ContainsRayPoint(const Ray& ray, const Vec2& size, bool driven) const;
  bool RayToLocalPoint(const Ray& ray, Vec2& local) const;

  // The canvases and the parent's rect, which change only with the tree's shape: kept with the
  // world's structure version they were found at, since every size asks them up the parents.
  struct Links {
    bool known = false;
    std::uint64_t version = 0;
    Canvas* own = nullptr;     // the first canvas on this element's object
    Canvas* canvas = nullptr;  // the outermost canvas from here up
    RectTransform* parent = nullptr;
  };
  const Links& links() const;

  mutable Links links_;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  Vec2 anchoredPosition_{0.0f, 0.0f};  // authored; live value in the Transform once aligned
  mutable bool aligned_ = false;
  mutable const SceneObject* alignedParent_ = nullptr;
  mutable Vec2 alignedRef_{0, 0};
};

}  // namespace dd
