/*
 * Projects a world point through a camera and writes the result to the x and y of this element's
 * local position, on every run of the label phase. Without a camera, a target or a parent
 * rectangle the element stays where it was.
 */
#include "game/idle/ZoneMarker.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace dd::game {

namespace {
// Where an element goes while its point is behind the camera.
constexpr float kOffScreen = -100000.0f;
}  // namespace

void ZoneMarker::Fields(FieldVisitor& f) {
  f("Target", Target);
  f("Offset", Offset);
  f("Cam", Cam);
}

void ZoneMarker::DrawLabels() {
  const Camera* cam = Cam.get();
  if (!cam) {
    const RenderWorld* rw = world().GetSystem<RenderWorld>();
    cam = rw ? rw->mainCamera() : nullptr;
  }
  const RectTransform* self = GetComponent<RectTransform>();
  const RectTransform* parent = self ? self->parentRect() : nullptr;
  if (!cam || !Target || !parent) return;
  const Vec3 screen = cam->WorldToScreenPoint(Target->transform().position() + Offset);
  Vec2 local{kOffScreen, kOffScreen};
  // Depth is tested first because a point behind the camera can still yield plausible x and y. The
  // reset also discards anything a failed conversion left in local.
  if (screen.z <= 0.0f || !parent->ScreenPointToLocalPoint(Vec2(screen.x, screen.y), local))
    local = Vec2(kOffScreen, kOffScreen);
  Vec3 p = transform().localPosition();
  p.x = local.x;
  p.y = local.y;
  transform().SetLocalPosition(p);
}

}  // namespace dd::game
