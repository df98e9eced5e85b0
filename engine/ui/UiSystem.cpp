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

const CanvasGroup* GroupOn(const SceneObject& o) {
  const CanvasGroup* g = o.GetComponent<CanvasGroup>();
  return g && g->enabled() ? g : nullptr;
}

void CollectTree(const SceneObject& o, float alpha, std::vector<UiSystem::DrawItem>& out) {
  if (!o.activeSelf() || o.destroyed()) return;
  if (const CanvasGroup* g = GroupOn(o)) alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
  for (const auto& c : o.components()) {
    const auto* gr = dynamic_cast<const Graphic*>(c.get());
    if (!gr || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    Color color = gr->color();
    if (const Button* b = gr->tintingButton()) color = Multiply(color, b->CurrentTint());
    color.a *= alpha;
    if (color.a <= 0.0f) continue;
    UiSystem::DrawItem item;
    item.graphic = gr;
    rt->GetScreenCorners(item.corners);
    item.color = color;
    out.push_back(item);
  }
  for (const SceneObject* ch : o.children()) CollectTree(*ch, alpha, out);
}

}  // namespace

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
    below = {walk->ray, false, false, Vec2(0, 0)};
  }
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (SceneObject* hit = HitTree(**it, blocked, p, walk ? &below : nullptr)) return hit;
  if (blocked) return nullptr;
  for (const auto& c : o.components()) {
    if (!(RoleOf(*c) & kGraphic)) continue;
    const auto* gr = static_cast<const Graphic*>(c.get());
    if (!gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    const bool inside = walk && rt == rect ? rt->ContainsRayPoint(walk->ray, size, walk->root)
                                           : rt->ContainsScreenPoint(p);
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
  if (std::find(canvases_.begin(), canvases_.end(), &c) != canvases_.end()) return;
  canvases_.push_back(&c);
  canvasOrder_.push_back(nextOrder_++);
  SortCanvases();
}

void UiSystem::Remove(Canvas& c) {
  for (std::size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i] == &c) {
      canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
      canvasOrder_.erase(canvasOrder_.begin() + static_cast<std::ptrdiff_t>(i));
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
    }
}

void UiSystem::Refresh() {
  SortCanvases();
  const RenderWorld* rw = world_.GetSystem<RenderWorld>();
  const std::uint32_t version = rw ? rw->screenVersion() : 0;
  const bool resized = version != screenVersion_;
  screenVersion_ = version;
  // The screen as Canvas::screenSize() gives it, asked of the render world once for all.
  const Vec2 screen = rw ? Vec2(static_cast<float>(rw->screenWidth()), static_cast<float>(rw->screenHeight()))
                         : Vec2(1080.0f, 1920.0f);
  for (Canvas* c : canvases_) {
    if (c->isRootCanvas()) c->Place(screen);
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
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    // Every element below a root canvas is drawn by the first canvas on the root's object.
    const Canvas* root = (*it)->isRootCanvas() ? (*it)->gameObject().GetComponent<Canvas>() : nullptr;
    const HitWalk walk{root ? root->ScreenRay(screen) : Ray{}, true, false, Vec2(0, 0)};
    if (SceneObject* hit = HitTree((*it)->gameObject(), false, screen, root ? &walk : nullptr)) return hit;
  }
  return nullptr;
}

}  // namespace dd
