/*
 * Works out an element's size and anchor reference point from its parent's rectangle and keeps its
 * Transform in step with them. EnsureAligned writes the authored position once; after that Realign
 * compares the current reference point with alignedRef_, the one the local position was last based
 * on, and shifts the element by the difference. The setters lay out this element and then
 * everything below it. The corner and hit functions go through the Transform, and through the root
 * canvas when there is one, to reach screen or canvas space.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace dd {

void RectTransform::Fields(FieldVisitor& f) {
  // Once laid out, the Transform holds the live anchored position: report that one.
  if (aligned_) anchoredPosition_ = anchoredPosition();
  f("anchorMin", anchorMin_);
  f("anchorMax", anchorMax_);
  f("pivot", pivot_);
  f("sizeDelta", sizeDelta_);
  f("anchoredPosition", anchoredPosition_);
}

void RectTransform::OnCreate() { EnsureAligned(); }

// The pointers found here hold for one structure version of the world; any other version makes the
// next call look them up again.
const RectTransform::Links& RectTransform::links() const {
  const std::uint64_t version = world().structureVersion();
  if (links_.known && links_.version == version) return links_;
  links_.own = GetComponent<Canvas>();
  links_.canvas = nullptr;
  // The walk does not stop at the first canvas: each one found higher up replaces the last, which
  // leaves the outermost.
  for (const SceneObject* o = &gameObject(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) links_.canvas = c;
  const SceneObject* p = gameObject().parent();
  // Only the direct parent counts. If it has no RectTransform, the element is laid out against a
  // size of zero, even when a rectangle sits higher up.
  links_.parent = p ? p->GetComponent<RectTransform>() : nullptr;
  links_.version = version;
  links_.known = true;
  return links_;
}

RectTransform* RectTransform::parentRect() const { return links().parent; }

Canvas* RectTransform::canvas() const { return links().canvas; }

bool RectTransform::DrivenByCanvas() const {
  const Canvas* c = links().own;
  return c && c->isRootCanvas();
}

Vec2 RectTransform::size() const {
  if (DrivenByCanvas()) return links().own->canvasSize();
  const RectTransform* p = parentRect();
  const Vec2 parentSize = p ? p->size() : Vec2(0, 0);
  // In a parent 1080 wide, anchors 0 and 1 with a sizeDelta of -40 give 1040; with equal anchors
  // the size is sizeDelta alone.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  // The canvas places its object at the middle of the screen, whatever pivot was authored.
  const Vec2 pv = DrivenByCanvas() ? Vec2(0.5f, 0.5f) : pivot_;
  return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {0, 0};
  const Rect pr = p->rect();
  // The pivot picks the point between the anchors. In a parent spanning -500 to 500, anchors 0 and
  // 1 with pivot 0.25 give the fraction 0.25, so the reference is -500 + 1000 * 0.25 = -250.
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.min() + pr.size() * anchor;
}

void RectTransform::EnsureAligned() const {
  if (aligned_) return;
  aligned_ = true;
  alignedParent_ = gameObject().parent();
  alignedRef_ = AnchorReference();
  // The canvas places this object itself, so the authored position is not written over it.
  if (DrivenByCanvas()) return;
  Vec3 lp = transform().localPosition();
  lp.x = alignedRef_.x + anchoredPosition_.x;
  lp.y = alignedRef_.y + anchoredPosition_.y;
  transform().SetLocalPosition(lp);
}

void RectTransform::Realign() const {
  if (!aligned_) {
    EnsureAligned();
    return;
  }
  const Vec2 ref = AnchorReference();
  // Under a new parent only the reference is replaced. The local position stays, so the anchored
  // position reads differently from here on.
  if (gameObject().parent() != alignedParent_) {
    alignedParent_ = gameObject().parent();
    alignedRef_ = ref;
    return;
  }
  if (ref == alignedRef_ || DrivenByCanvas()) {
    alignedRef_ = ref;
    return;
  }
  Vec3 lp = transform().localPosition();
  // Moving by the change of the reference keeps the anchored position: if the reference goes from
  // -500 to -600, a local x of -450 becomes -550, still 50 away from it.
  lp.x += ref.x - alignedRef_.x;
  lp.y += ref.y - alignedRef_.y;
  alignedRef_ = ref;
  transform().SetLocalPosition(lp);
}

// The root itself is not realigned, only what is below it. Objects without a RectTransform are
// walked through, since rectangles may follow further down.
void RectTransform::RealignTree(const SceneObject& root) {
  for (const SceneObject* ch : root.children()) {
    if (ch->destroyed()) continue;
    if (const RectTransform* rt = ch->GetComponent<RectTransform>()) rt->Realign();
    RealignTree(*ch);
  }
}

void RectTransform::RealignChildren() const { RealignTree(gameObject()); }

Vec2 RectTransform::anchoredPosition() const {
  Realign();
  const Vec3& lp = transform().localPosition();
  return Vec2(lp.x, lp.y) - alignedRef_;
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  Realign();
  anchoredPosition_ = v;
  Vec3 lp = transform().localPosition();
  lp.x = alignedRef_.x + v.x;
  lp.y = alignedRef_.y + v.y;
  transform().SetLocalPosition(lp);
}

// Changing the layout keeps the anchored position: read it first, then lay out again with it.
#define DD_RELAYOUT(stmt)                 \
  do {                                    \
    const Vec2 keep = anchoredPosition(); \
    stmt;                                 \
    alignedRef_ = AnchorReference();      \
    SetAnchoredPosition(keep);            \
    RealignChildren();                    \
  } while (0)

// These setters take a copy of the anchored position before the change, as it can only be read
// against the old reference. The children follow last, because their own references depend on this
// rectangle's size and pivot.
void RectTransform::SetAnchorMin(const Vec2& v) { DD_RELAYOUT(anchorMin_ = v); }
void RectTransform::SetAnchorMax(const Vec2& v) { DD_RELAYOUT(anchorMax_ = v); }
void RectTransform::SetPivot(const Vec2& v) { DD_RELAYOUT(pivot_ = v); }
void RectTransform::SetSizeDelta(const Vec2& v) { DD_RELAYOUT(sizeDelta_ = v); }

#undef DD_RELAYOUT

void RectTransform::SetSize(int axis, float s) {
  const RectTransform* p = parentRect();
  const Vec2 parentSize = p ? p->size() : Vec2(0, 0);
  Vec2 d = sizeDelta_;
  // This is the formula of size() solved for sizeDelta: for a size of 500 in a parent of 1000 with
  // anchors 0.2 and 0.8, it is 500 - 600 = -100.
  d[axis] = s - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& out) const {
  // Corners may be asked for before the authored position has been applied to the Transform.
  EnsureAligned();
  const Rect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

void RectTransform::GetScreenCorners(std::array<Vec2, 4>& out) const {
  std::array<Vec3, 4> w;
  GetWorldCorners(w);
  const Canvas* c = canvas();
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = c ? c->WorldToScreen(w[static_cast<std::size_t>(i)]) : Vec2(w[static_cast<std::size_t>(i)]);
}

// The box is parallel to the axes, so for a rotated element it is larger than the element.
static Rect Bounding(const std::array<Vec2, 4>& p) {
  Vec2 lo = p[0], hi = p[0];
  for (const Vec2& q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::ScreenRect() const {
  std::array<Vec2, 4> s;
  GetScreenCorners(s);
  return Bounding(s);
}

Rect RectTransform::CanvasRect() const {
  std::array<Vec3, 4> w;
  GetWorldCorners(w);
  const Canvas* c = canvas();
  std::array<Vec2, 4> local;
  if (!c) {
    for (int i = 0; i < 4; ++i) local[static_cast<std::size_t>(i)] = Vec2(w[static_cast<std::size_t>(i)]);
    return Bounding(local);
  }
  const Mat4 toCanvas = c->transform().worldToLocalMatrix();
  const Vec2 half = c->canvasSize() * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = toCanvas * Vec4(w[static_cast<std::size_t>(i)], 1.0f);
    // The canvas's local origin is its middle; adding half its size moves it to the bottom-left
    // corner. On a 1080 by 1920 canvas the middle becomes (540, 960).
    local[static_cast<std::size_t>(i)] = Vec2(p.x, p.y) + half;
  }
  return Bounding(local);
}

bool RectTransform::ScreenPointToLocalPoint(const Vec2& screen, Vec2& local) const {
  EnsureAligned();
  const Canvas* c = canvas();
  // Without a canvas, world x and y are taken as screen pixels, and the ray runs straight along z.
  const Ray ray = c ? c->ScreenRay(screen) : Ray{{screen.x, screen.y, -1e4f}, {0, 0, 1}};
  return RayToLocalPoint(ray, local);
}

bool RectTransform::RayToLocalPoint(const Ray& ray, Vec2& local) const {
  const Transform& t = transform();
  const Vec3 normal = t.rotation() * kVec3Forward;
  const float denom = glm::dot(normal, ray.direction);
  // A ray along the plane has no single hit point, and the division below would blow up; `local`
  // is left untouched.
  if (std::fabs(denom) < 1e-8f) return false;
  const float dist = glm::dot(normal, t.position() - ray.origin) / denom;
  const Vec3 hit = ray.GetPoint(dist);
  const Vec3 p = t.InverseTransformPoint(hit);
  local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
  Vec2 local;
  return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

// The size passed in must equal size(), or the answer differs from that of ContainsScreenPoint.
bool RectTransform::ContainsRayPoint(const Ray& ray, const Vec2& s, bool driven) const {
  EnsureAligned();
  Vec2 local;
  if (!RayToLocalPoint(ray, local)) return false;
  const Vec2 pv = driven ? Vec2(0.5f, 0.5f) : pivot_;
  return Rect{-pv.x * s.x, -pv.y * s.y, s.x, s.y}.Contains(local);
}

}  // namespace dd
