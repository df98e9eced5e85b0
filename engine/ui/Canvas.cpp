/*
 * Works out how large a root canvas is in canvas units and where it stands in the world, and
 * converts between screen and world points. Place computes the scale, writes the transform and
 * records its inputs in placed_; Unchanged compares them with the present state, so an idle frame
 * costs only comparisons. A null camera() selects the case where world units are screen pixels.
 * Canvases nested under another do not register or place themselves.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace dd {

void Canvas::Fields(FieldVisitor& f) {
  f("renderMode", renderMode);
  f("worldCamera", worldCamera);
  f("planeDistance", planeDistance);
  f("sortingOrder", sortingOrder);
  f("scaleMode", scaleMode);
  f("referenceResolution", referenceResolution);
  f("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnEnable() {
  if (!isRootCanvas()) return;
  UiSystem::Of(world()).Add(*this);
  // Placement comes first, so RealignTree runs with the canvas already at its new position and
  // scale.
  Refresh();
  RectTransform::RealignTree(gameObject());
}

void Canvas::OnDisable() {
  // Looked up and checked, so disabling also works in a world with no UiSystem.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->Remove(*this);
}

bool Canvas::isRootCanvas() const {
  const std::uint64_t version = world().structureVersion();
  if (rootKnown_ && rootVersion_ == version) return root_;
  root_ = true;
  // The walk starts at the parent and has no enabled check, so a disabled canvas above still makes
  // this one nested.
  for (const SceneObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) {
      root_ = false;
      break;
    }
  rootVersion_ = version;
  rootKnown_ = true;
  return root_;
}

Vec2 Canvas::screenSize() const {
  const RenderWorld* rw = world().GetSystem<RenderWorld>();
  return rw ? Vec2(static_cast<float>(rw->screenWidth()), static_cast<float>(rw->screenHeight()))
            : Vec2(1080.0f, 1920.0f);
}

float Canvas::scaleFactor() const { return ScaleFor(screenSize()); }

float Canvas::ScaleFor(const Vec2& s) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // On a 1080 x 2400 screen with the default reference the ratios are 1 and 1.25: Expand gives 1,
  // and a match of 0.5 gives sqrt(1.25), about 1.118.
  const float rw = s.x / referenceResolution.x, rh = s.y / referenceResolution.y;
  if (scaleMode == CanvasScaleMode::Expand) return std::min(rw, rh);
  const float m = Clamp01(matchWidthOrHeight);
  return std::exp2(std::log2(rw) + (std::log2(rh) - std::log2(rw)) * m);
}

Vec2 Canvas::canvasSize() const { return screenSize() / scaleFactor(); }

Camera* Canvas::camera() const {
  if (renderMode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
  Camera* c = worldCamera.get();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

Vec2 Canvas::WorldToScreen(const Vec3& world) const {
  if (const Camera* c = camera()) return Vec2(c->WorldToScreenPoint(world));
  return {world.x, world.y};
}

Vec3 Canvas::ScreenToWorld(const Vec2& screen) const {
  if (const Camera* c = camera()) return c->ScreenToWorldPoint({screen.x, screen.y, planeDistance});
  return {screen.x, screen.y, 0.0f};
}

Ray Canvas::ScreenRay(const Vec2& screen) const {
  if (const Camera* c = camera()) return c->ScreenPointToRay(screen);
  // Starts well before the z = 0 plane and points along +z, so it meets overlay elements lying in
  // that plane at distance 10000.
  return Ray{{screen.x, screen.y, -1e4f}, {0, 0, 1}};
}

void Canvas::Refresh() {
  if (!isRootCanvas()) return;
  Place(screenSize());
}

Canvas::Placement Canvas::PlacementNow(const Vec2& screen) const {
  Placement p;
  p.valid = true;
  p.screen = screen;
  p.renderMode = renderMode;
  p.scaleMode = scaleMode;
  p.referenceResolution = referenceResolution;
  p.matchWidthOrHeight = matchWidthOrHeight;
  p.planeDistance = planeDistance;
  p.version = transform().changeVersion();
  if (const Camera* c = camera()) {
    p.camera = c;
    p.cameraVersion = c->transform().changeVersion();
    p.orthographic = c->orthographic;
    p.orthographicSize = c->orthographicSize;
    p.fieldOfView = c->fieldOfView;
  }
  return p;
}

bool Canvas::Unchanged(const Vec2& screen) const {
  const Placement& p = placed_;
  if (!p.valid || p.screen != screen || p.version != transform().changeVersion() || p.renderMode != renderMode ||
      p.scaleMode != scaleMode || p.referenceResolution != referenceResolution ||
      p.matchWidthOrHeight != matchWidthOrHeight || p.planeDistance != planeDistance)
    return false;
  const Camera* c = camera();
  // The recorded camera pointer is only compared, never dereferenced, as that camera may have been
  // destroyed since.
  if (c != p.camera) return false;
  return !c || (p.cameraVersion == c->transform().changeVersion() && p.orthographic == c->orthographic &&
                p.orthographicSize == c->orthographicSize && p.fieldOfView == c->fieldOfView);
}

void Canvas::Place(const Vec2& screen) {
  // Asked every frame of every canvas: the common answer, nothing moved, is read in place.
  if (Unchanged(screen)) return;
  const float s = ScaleFor(screen);
  Vec3 pos{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  Quat rot = kQuatIdentity;
  float unit = s;
  if (const Camera* c = camera()) {
    const Transform& ct = c->transform();
    pos = ct.position() + ct.forward() * planeDistance;
    rot = ct.rotation();
    const float viewHeight = c->orthographic
                                 ? 2.0f * c->orthographicSize
                                 : 2.0f * planeDistance * std::tan(0.5f * c->fieldOfView * kDeg2Rad);
    // World units per canvas unit: an orthographic size of 5 shows 10 units, so with scale 1 on a
    // screen 1920 pixels high this is 10 / 1920, about 0.0052.
    unit = s * viewHeight / screen.y;
  }
  Transform& t = transform();
  // Only real changes are written, so the element transforms below keep their cached matrices.
  if (t.position() != pos || t.rotation() != rot) t.SetPositionAndRotation(pos, rot);
  const Vec3 scale{unit, unit, unit};
  if (t.lossyScale() != scale) {
    const Transform* p = t.parent();
    const Vec3 ps = p ? p->lossyScale() : kVec3One;
    // The wanted scale is a world scale, so the parent's is divided out: 0.5 under a parent scaled
    // by 2 needs a local 0.25.
    t.SetLocalScale(scale / ps);
  }
  // Read back so that the versions are taken from clean transforms.
  (void)t.position();
  if (const Camera* c = camera()) (void)c->transform().position();
  placed_ = PlacementNow(screen);
}

}  // namespace dd
