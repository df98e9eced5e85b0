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
class Graphic;

class UiSystem final : public WorldSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}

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
};

}  // namespace dd
