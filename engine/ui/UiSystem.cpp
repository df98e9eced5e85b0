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
                                     (dynamic_cast<const CanvasGroup*>(&c) ? kGroup : 0));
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

SceneObject* UiSystem::HitTree(SceneObject& o, bool blocked, const Vec2& p) {
  if (!o.activeSelf() || o.destroyed()) return nullptr;
  // The first canvas group counts, as GetComponent would find it.
  for (const auto& c : o.components()) {
    if (!c->IsAlive() || !(RoleOf(*c) & kGroup)) continue;
    const auto* g = static_cast<const CanvasGroup*>(c.get());
    if (g->enabled()) blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    break;
  }
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (SceneObject* hit = HitTree(**it, blocked, p)) return hit;
  if (blocked) return nullptr;
  for (const auto& c : o.components()) {
    if (!(RoleOf(*c) & kGraphic)) continue;
    const auto* gr = static_cast<const Graphic*>(c.get());
    if (!gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
    const RectTransform* rt = gr->rectTransform();
    if (rt && rt->ContainsScreenPoint(p)) return &o;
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
  for (Canvas* c : canvases_) {
    c->Refresh();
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
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it)
    if (SceneObject* hit = HitTree((*it)->gameObject(), false, screen)) return hit;
  return nullptr;
}

}  // namespace dd
