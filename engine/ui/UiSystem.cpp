/*
 * Turns the world's canvases into a list of things to draw and finds the object under a screen
 * point. Both queries start with Refresh, which sorts the canvases, places the root ones and
 * realigns their elements after a screen change. Drawing walks the tree from back to front; hit
 * testing goes the opposite way, so the element drawn last is found first. For root canvases the
 * hit test runs on a flat copy of the tree, rebuilt when hitValid_ is cleared or the world's
 * structure version has moved on; other canvases are walked directly by HitTree.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace dd {
namespace {

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A disabled group counts as no group at all.
const CanvasGroup* GroupOn(const SceneObject& o) {
  const CanvasGroup* g = o.GetComponent<CanvasGroup>();
  return g && g->enabled() ? g : nullptr;
}

void CollectTree(const SceneObject& o, float alpha, std::vector<UiSystem::DrawItem>& out) {
  if (!o.activeSelf() || o.destroyed()) return;
  // A group of 0.5 inside one of 0.8 draws at 0.4; with ignoreParentGroups it draws at 0.5.
  if (const CanvasGroup* g = GroupOn(o)) alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
  for (const auto& c : o.components()) {
    const auto* gr = dynamic_cast<const Graphic*>(c.get());
    if (!gr || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    Color color = gr->color();
    if (const Button* b = gr->tintingButton()) color = Multiply(color, b->CurrentTint());
    color.a *= alpha;
    // Invisible graphics are left out of drawing only: the hit test does not look at colour, so
    // they can still take a hit.
    if (color.a <= 0.0f) continue;
    UiSystem::DrawItem item;
    item.graphic = gr;
    rt->GetScreenCorners(item.corners);
    item.color = color;
    out.push_back(item);
  }
  // Children come after their parent's graphics and later siblings after earlier ones, so later
  // items lie on top. HitTree and AddHitNodes rely on this order and reverse it.
  for (const SceneObject* ch : o.children()) CollectTree(*ch, alpha, out);
}

}  // namespace

// Remembers for each concrete component type which of the three roles it has, as bits, so that the
// dynamic casts run once per type rather than at each visit. The table is probed slot by slot from
// a place derived from the type_info's address. Slots are not freed here, so reaching an empty one
// shows that the type has not been stored yet.
std::uint8_t UiSystem::RoleOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  const auto roleOf = [&c] {
    return static_cast<std::uint8_t>((dynamic_cast<const Graphic*>(&c) ? kGraphic : 0) |
                                     (dynamic_cast<const CanvasGroup*>(&c) ? kGroup : 0) |
                                     (dynamic_cast<const RectTransform*>(&c) ? kRect : 0));
  };
  std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % roles_.size();
  for (std::size_t probe = 0; probe < roles_.size(); ++probe, i = (i + 1) % roles_.size()) {
    RoleSlot& slot = roles_[i];
    if (slot.type == type) return slot.role;
    if (!slot.type) {
      slot.type = type;
      slot.role = roleOf();
      return slot.role;
    }
  }
  return roleOf();  // more types than slots: asked every time
}

// Returns the topmost hit object in this subtree, or null. With a walk, the sizes and the canvas's
// ray are handed down from parent to child; without one, each graphic works them out for itself
// through ContainsScreenPoint.
SceneObject* UiSystem::HitTree(SceneObject& o, bool blocked, const Vec2& p, const HitWalk* walk) {
  if (!o.activeSelf() || o.destroyed()) return nullptr;
  // The first canvas group counts, as GetComponent would find it; so does the first rect.
  const RectTransform* rect = nullptr;
  bool grouped = false;
  for (const auto& c : o.components()) {
    if (!c->IsAlive()) continue;
    const std::uint8_t role = RoleOf(*c);
    if (!rect && (role & kRect)) rect = static_cast<const RectTransform*>(c.get());
    if (grouped || !(role & kGroup)) continue;
    grouped = true;
    const auto* g = static_cast<const CanvasGroup*>(c.get());
    // Blocking is inherited: below a group that does not let rays hit, a plain group stays blocked
    // whatever its own setting, while one with ignoreParentGroups goes by its own alone.
    if (g->enabled()) blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
  }
  // The rect's size as RectTransform::size() works it out from the parents, here from the
  // parent's size the walk brought down (the root canvas's own from the canvas).
  HitWalk below;
  Vec2 size{0, 0};
  if (walk && rect) {
    size = walk->root ? rect->size()
                      : (walk->hasParentSize ? walk->parentSize : Vec2(0, 0)) * (rect->anchorMax_ - rect->anchorMin_) +
                            rect->sizeDelta_;
    below = {walk->ray, false, true, size};
  } else if (walk) {
    // An object without a rectangle hands down no parent size, so its children are laid out
    // against zero, just as RectTransform::size() does when parentRect() is null.
    below = {walk->ray, false, false, Vec2(0, 0)};
  }
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (SceneObject* hit = HitTree(**it, blocked, p, walk ? &below : nullptr)) return hit;
  // The check comes after the children, because a group further down may ignore its parents and be
  // open to hits again.
  if (blocked) return nullptr;
  for (const auto& c : o.components()) {
    if (!(RoleOf(*c) & kGraphic)) continue;
    const auto* gr = static_cast<const Graphic*>(c.get());
    if (!gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    // The ready-made size belongs to the first rectangle found on this object; a graphic using
    // another one takes the slower test.
    const bool inside = walk && rt == rect ? rt->ContainsRayPoint(walk->ray, size, walk->root)
                                           : rt->ContainsScreenPoint(p);
    if (inside) return &o;
  }
  return nullptr;
}

// Appends this object and its subtree to the flat list, parents first and siblings in reverse, and
// tells whether any graphic was found. Objects that are switched off are listed too, since
// HitNodes checks that at each query.
bool UiSystem::AddHitNodes(SceneObject& o) {
  if (o.destroyed()) return false;
  const auto self = static_cast<std::uint32_t>(hitNodes_.size());
  HitNode node;
  node.object = &o;
  node.firstGraphic = static_cast<std::uint32_t>(hitGraphics_.size());
  bool grouped = false;
  for (const auto& c : o.components()) {
    const std::uint8_t role = RoleOf(*c);
    if (role & kGraphic) hitGraphics_.push_back(static_cast<const Graphic*>(c.get()));
    if (!c->IsAlive()) continue;
    if (!node.rect && (role & kRect)) node.rect = static_cast<const RectTransform*>(c.get());
    if (!grouped && (role & kGroup)) {
      grouped = true;
      node.group = static_cast<const CanvasGroup*>(c.get());
    }
  }
  node.graphicCount = static_cast<std::uint32_t>(hitGraphics_.size()) - node.firstGraphic;
  // The node goes in before its children so that they follow it directly. From here on it is
  // reached by index, as the recursion may move the vector's storage.
  hitNodes_.push_back(node);
  bool any = node.graphicCount > 0;
  const auto& kids = o.children();
  // The call stands before `|| any` on purpose: the other way round, the first sibling with a
  // graphic would keep the rest out of the list.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) any = AddHitNodes(**it) || any;
  if (!any) {
    // Nothing below can be hit, and a rect or group here bears only on what is below.
    hitNodes_.resize(self);
    hitGraphics_.resize(node.firstGraphic);
    return false;
  }
  // `end` is one past the last node of the subtree. A node at 4 with two leaf children at 5 and 6
  // gets end 7.
  hitNodes_[self].end = static_cast<std::uint32_t>(hitNodes_.size());
  return true;
}

// Builds one HitCanvas for each entry of canvases_, at the same index, which is how Raycast pairs
// them. A canvas that is not a root gets an empty range and a null root.
void UiSystem::RebuildHitList() {
  hitNodes_.clear();
  hitGraphics_.clear();
  hitCanvases_.clear();
  for (Canvas* c : canvases_) {
    HitCanvas hc;
    hc.root = c->isRootCanvas() ? c->gameObject().GetComponent<Canvas>() : nullptr;
    hc.first = static_cast<std::uint32_t>(hitNodes_.size());
    if (hc.root) AddHitNodes(c->gameObject());
    hc.end = static_cast<std::uint32_t>(hitNodes_.size());
    hitCanvases_.push_back(hc);
  }
  hitVersion_ = world_.structureVersion();
  hitValid_ = true;
  // Room to spare, so that the tree growing a little in play (coins flying to the counter) does
  // not allocate in a frame.
  if (hitNodes_.capacity() < hitNodes_.size() * 3 / 2) hitNodes_.reserve(hitNodes_.size() * 2);
  if (hitGraphics_.capacity() < hitGraphics_.size() * 3 / 2) hitGraphics_.reserve(hitGraphics_.size() * 2);
}

// The flat-list counterpart of HitTree; a change to the rules of one must be made in the other
// too. The list must not be rebuilt while this runs, as `n` refers into it.
SceneObject* UiSystem::HitNodes(std::uint32_t i, bool blocked, const Vec2& p, const HitWalk& walk) {
  const HitNode& n = hitNodes_[i];
  SceneObject& o = *n.object;
  if (!o.activeSelf() || o.destroyed()) return nullptr;
  if (const CanvasGroup* g = n.group; g && g->enabled())
    blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
  // The rect's size as HitTree works it out.
  HitWalk below{walk.ray, false, false, Vec2(0, 0)};
  Vec2 size{0, 0};
  if (const RectTransform* rect = n.rect) {
    size = walk.root ? rect->size()
                     : (walk.hasParentSize ? walk.parentSize : Vec2(0, 0)) * (rect->anchorMax_ - rect->anchorMin_) +
                           rect->sizeDelta_;
    below.hasParentSize = true;
    below.parentSize = size;
  }
  // Jumping to a child's `end` skips its whole subtree and lands on the next sibling.
  for (std::uint32_t j = i + 1; j < n.end; j = hitNodes_[j].end)
    if (SceneObject* hit = HitNodes(j, blocked, p, below)) return hit;
  if (blocked) return nullptr;
  for (std::uint32_t k = 0; k < n.graphicCount; ++k) {
    const Graphic* gr = hitGraphics_[n.firstGraphic + k];
    if (!gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    const bool inside =
        rt == n.rect ? rt->ContainsRayPoint(walk.ray, size, walk.root) : rt->ContainsScreenPoint(p);
    if (inside) return &o;
  }
  return nullptr;
}

UiSystem& UiSystem::Install(World& world) {
  if (UiSystem* ui = world.GetSystem<UiSystem>()) return *ui;
  return world.AddSystem<UiSystem>(world);
}

UiSystem& UiSystem::Of(World& world) {
  UiSystem* ui = world.GetSystem<UiSystem>();
  DD_ASSERT(ui, "the world has no UiSystem: call dd::InstallUiSystems(world) when making it");
  return *ui;
}

void UiSystem::Add(Canvas& c) {
  // Adding a canvas twice has no effect and keeps its first place in the order.
  if (std::find(canvases_.begin(), canvases_.end(), &c) != canvases_.end()) return;
  canvases_.push_back(&c);
  // The running number settles ties between equal sorting orders: the canvas added earlier is
  // drawn first.
  canvasOrder_.push_back(nextOrder_++);
  hitValid_ = false;
  SortCanvases();
}

void UiSystem::Remove(Canvas& c) {
  for (std::size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i] == &c) {
      canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
      // Both arrays are parallel and must lose the same index. The rest stay in order, so no sort
      // is needed.
      canvasOrder_.erase(canvasOrder_.begin() + static_cast<std::ptrdiff_t>(i));
      hitValid_ = false;
      return;
    }
}

void UiSystem::SortCanvases() {
  // Insertion sort: a handful of canvases, nearly always in order already, and no allocation.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0; --j) {
      const bool after = canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder ||
                         (canvases_[j - 1]->sortingOrder == canvases_[j]->sortingOrder &&
                          canvasOrder_[j - 1] > canvasOrder_[j]);
      if (!after) break;
      std::swap(canvases_[j - 1], canvases_[j]);
      std::swap(canvasOrder_[j - 1], canvasOrder_[j]);
      // The hit list is tied to canvas indices, so a swap makes it stale.
      hitValid_ = false;
    }
}

void UiSystem::Refresh() {
  // sortingOrder is read afresh at each refresh, so a change to it takes effect without notice to
  // this system.
  SortCanvases();
  const RenderWorld* rw = world_.GetSystem<RenderWorld>();
  const std::uint32_t version = rw ? rw->screenVersion() : 0;
  const bool resized = version != screenVersion_;
  screenVersion_ = version;
  // The screen as Canvas::screenSize() gives it, asked of the render world once for all.
  const Vec2 screen = rw ? Vec2(static_cast<float>(rw->screenWidth()), static_cast<float>(rw->screenHeight()))
                         : Vec2(1080.0f, 1920.0f);
  const std::uint64_t shape = world_.structureVersion();
  for (Canvas* c : canvases_) {
    // The canvas's own answer, read here without the call while the tree keeps its shape.
    const bool root = c->rootKnown_ && c->rootVersion_ == shape ? c->root_ : c->isRootCanvas();
    // The canvas is placed before its tree is realigned, because the elements take their reference
    // points from its new size.
    if (root) c->Place(screen);
    if (resized) RectTransform::RealignTree(c->gameObject());
  }
}

void UiSystem::CollectDrawList(std::vector<DrawItem>& out) {
  out.clear();
  Refresh();
  for (Canvas* c : canvases_) CollectTree(c->gameObject(), 1.0f, out);
}

SceneObject* UiSystem::Raycast(const Vec2& screen) {
  Refresh();
  if (!hitValid_ || hitVersion_ != world_.structureVersion()) RebuildHitList();
  // Canvases are tried from last to first, as the last one is drawn on top. The test comes before
  // the decrement, which keeps the unsigned index from wrapping at zero.
  for (std::size_t i = canvases_.size(); i-- > 0;) {
    // Every element below a root canvas is drawn by the first canvas on the root's object.
    const HitCanvas& hc = hitCanvases_[i];
    if (!hc.root) {
      if (SceneObject* hit = HitTree(canvases_[i]->gameObject(), false, screen, nullptr)) return hit;
      continue;
    }
    // With an empty range there is no node to start from: hc.first would point at another canvas's
    // node or past the end.
    if (hc.first == hc.end) continue;
    // `root` is true for the canvas's own object only, whose size comes from the canvas; HitNodes
    // passes false to everything below.
    const HitWalk walk{hc.root->ScreenRay(screen), true, false, Vec2(0, 0)};
    if (SceneObject* hit = HitNodes(hc.first, false, screen, walk)) return hit;
  }
  return nullptr;
}

}  // namespace dd
