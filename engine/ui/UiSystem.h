#pragma once
// The interface model of one world: its root canvases, the draw list the front end paints, and
// the hit test that pointer routing uses.
//
// Draw order: canvases by sortingOrder (equal orders in the order they were enabled), and within
// a canvas the hierarchy in order, an object before its children, later siblings on top. The
// topmost raycast target under a point is found in the reverse of that order; a canvas group
// that does not block raycasts hides its branch from the hit test.
//
// Each frame's input phase first places the canvases and, after a change of screen size,
// lays every element out again (the cost of that walk is paid only on a change).
//
// The hit test walks a list made from the shape of each root canvas's tree: the objects that
// hold a graphic and their ancestors, in the order of the walk. It is made again when the
// world's tree changes shape (World::structureVersion) or the canvases change; what can change
// without that (activation, enabling, raycastTarget, the groups' flags, rects and transforms) is
// read on every test. The 3D models shown in the interface, with nothing to hit, are not walked.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/World.h"

namespace dd {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

class UiSystem final : public WorldSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {
    hitNodes_.reserve(256);
    hitGraphics_.reserve(256);
    hitCanvases_.reserve(16);
  }

  static UiSystem& Install(World& world);
  // Asserts when the world was made without it.
  static UiSystem& Of(World& world);

  [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }
  void Refresh();

  struct DrawItem {
    const Graphic* graphic = nullptr;
    std::array<Vec2, 4> corners{};  // screen pixels: bottom-left, top-left, top-right, bottom-right
    Color color;                    // the graphic's colour, button tint and group alphas applied
  };
  // Appends what is visible, bottom first; `out` is cleared first and keeps its storage.
  void CollectDrawList(std::vector<DrawItem>& out);
  // The object of the topmost raycast target under a screen point, or null.
  [[nodiscard]] SceneObject* Raycast(const Vec2& screen);

  void OnInput() override { Refresh(); }

 private:
  friend class Canvas;
  void Add(Canvas& c);
  void Remove(Canvas& c);
  void SortCanvases();
  // What the walk below a root canvas carries down: the canvas's ray through the point (the same
  // for all its elements), and the parent's rect size, so that no element looks up its parents.
  // Without one (a canvas no longer at the root) every element finds its own.
  struct HitWalk {
    Ray ray;
    bool root = false;           // `o` is the root canvas's object
    bool hasParentSize = false;  // the parent has a rect
    Vec2 parentSize{0, 0};
  };
  SceneObject* HitTree(SceneObject& o, bool blocked, const Vec2& p, const HitWalk* walk);

  // An object of the hit-test list: its first live rect and canvas group, its graphics (in
  // component order), and the end of its branch in the list. Children follow their parent,
  // last child first, as the hit test visits them.
  struct HitNode {
    SceneObject* object = nullptr;
    const RectTransform* rect = nullptr;
    const CanvasGroup* group = nullptr;
    std::uint32_t end = 0;
    std::uint32_t firstGraphic = 0, graphicCount = 0;
  };
  struct HitCanvas {
    const Canvas* root = nullptr;  // the first canvas on a root canvas's object; null: not a root
    std::uint32_t first = 0, end = 0;
  };
  void RebuildHitList();
  // False when nothing in the branch can be hit (it is then left out).
  bool AddHitNodes(SceneObject& o);
  SceneObject* HitNodes(std::uint32_t i, bool blocked, const Vec2& p, const HitWalk& walk);

  // What a component's type is to the hit test, found once per type: the hit test asks it of
  // every component of every interface object on each finger move, and a dynamic_cast there was
  // most of a frame's cost.
  enum Role : std::uint8_t { kGraphic = 1, kGroup = 2, kRect = 4 };
  struct RoleSlot {
    const std::type_info* type = nullptr;
    std::uint8_t role = 0;
  };
  std::uint8_t RoleOf(const Component& c);

  World& world_;
  std::array<RoleSlot, 128> roles_{};  // open addressing by type
  std::vector<Canvas*> canvases_;
  std::vector<std::uint64_t> canvasOrder_;  // when each was enabled, to keep ties stable
  std::uint64_t nextOrder_ = 0;
  std::uint32_t screenVersion_ = 0;
  std::vector<HitNode> hitNodes_;
  std::vector<const Graphic*> hitGraphics_;
  std::vector<HitCanvas> hitCanvases_;  // parallel to canvases_
  std::uint64_t hitVersion_ = 0;
  bool hitValid_ = false;
};

}  // namespace dd
