/*
 * Turns the position of one finger into a deflection vector no longer than 1. A pointer down
 * claims the finger and runs Follow, drags of that same finger run it again, and pointer up or
 * disabling ends in Release, which zeroes the deflection and centres the knob. Both hand the
 * result to Input through Publish. pressed_ and pointerId_ decide which events count, and input_
 * holds the last deflection.
 */
#include "engine/ui/Joystick.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Joystick::Fields(FieldVisitor& f) {
  f("background", background);
  f("handle", handle);
  f("dynamic", dynamic);
  f("handleRange", handleRange);
  f("deadZone", deadZone);
  f("radius", radius);
}

bool Joystick::CanHideBackground() const {
  // Hiding the ring must never hide the joystick's own touch area.
  if (!dynamic || !background) return false;
  // The walk starts at the joystick's own object and goes up: switching off that object or an
  // ancestor would switch off the joystick with it.
  for (const SceneObject* o = &gameObject(); o; o = o->parent())
    if (o == &background->gameObject()) return false;
  return true;
}

void Joystick::OnEnable() {
  if (CanHideBackground()) background->gameObject().SetActive(false);
}

void Joystick::OnDisable() { Release(); }

float Joystick::Horizontal() const {
  if (pressed_) return input_.x;
  const Input* in = world().GetSystem<Input>();
  return in ? in->axes().x : 0.0f;
}

float Joystick::Vertical() const {
  if (pressed_) return input_.y;
  const Input* in = world().GetSystem<Input>();
  return in ? in->axes().y : 0.0f;
}

void Joystick::Publish() {
  if (Input* in = world().GetSystem<Input>()) in->SetJoystickAxes(input_);
}

void Joystick::OnPointerDown(PointerEventData& e) {
  if (pressed_) return;
  pressed_ = true;
  pointerId_ = e.pointerId;
  e.useDragThreshold = false;
  if (dynamic && background) {
    // The ring's local position is measured in its parent's space, so the finger is converted
    // there, not in the ring's own space.
    if (const RectTransform* area = background->parentRect()) {
      Vec2 local;
      if (area->ScreenPointToLocalPoint(e.position, local)) {
        Vec3 lp = background->transform().localPosition();
        lp.x = local.x;
        lp.y = local.y;
        background->transform().SetLocalPosition(lp);
      }
    }
    if (CanHideBackground()) background->gameObject().SetActive(true);
  }
  Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
  if (pressed_ && e.pointerId == pointerId_) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == pointerId_) Release();
}

void Joystick::Follow(const Vec2& screen) {
  if (!background) return;
  Vec2 local;
  if (!background->ScreenPointToLocalPoint(screen, local)) return;
  const Vec2 center = background->rect().center();
  const float r = radius > 0 ? radius : background->size().x * 0.5f;
  if (r <= 0) return;
  // With radius 0 and a ring 200 wide, r is 100: a finger 150 to the right gives 1.5, cut to 1,
  // and a handleRange of 0.5 puts the knob 50 units from the centre.
  Vec2 v = (local - center) / r;
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  // Deflections past the dead zone are not rescaled: with deadZone 0.2, a length of 0.3 stays 0.3.
  if (len < deadZone) v = {0, 0};
  input_ = v;
  Publish();
  if (handle) {
    Vec3 lp = handle->transform().localPosition();
    lp.x = center.x + v.x * r * handleRange;
    lp.y = center.y + v.y * r * handleRange;
    handle->transform().SetLocalPosition(lp);
  }
}

void Joystick::Release() {
  const bool wasHeld = pressed_;
  pressed_ = false;
  pointerId_ = -1;
  input_ = {0, 0};
  // Disabling an idle joystick leaves Input's joystick axes as they were.
  if (wasHeld) Publish();
  if (background && handle) {
    const Vec2 center = background->rect().center();
    Vec3 lp = handle->transform().localPosition();
    lp.x = center.x;
    lp.y = center.y;
    handle->transform().SetLocalPosition(lp);
  }
  if (CanHideBackground() && background->gameObject().activeSelf()) background->gameObject().SetActive(false);
}

}  // namespace dd
