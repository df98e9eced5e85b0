#include "game/runner/FixedTouchField.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerEventData.h"
#include "game/runner/ScreenSize.h"

namespace dd::game {

void FixedTouchField::Fields(FieldVisitor& f) {
  f("PointerOld", PointerOld);
  f("isChangeInPos", isChangeInPos);
  f("Help", Help);
  f("temp", temp);
}

Vec2 FixedTouchField::NormTouchDist() {
  // A world without a screen (a bare test world) has nothing to steer with.
  if (screen_.x <= 0.0f || screen_.y <= 0.0f) return {0.0f, 0.0f};
  return {TouchDist.x / screen_.x, TouchDist.y / screen_.y};
}

// Touch is allowed again when the scene builds its field, before any first frame: the level
// set-up on the game manager's first frame may then block it for the rival preview, and a scene
// reloaded during that preview does not inherit the block.
void FixedTouchField::OnCreate() {
  AllowTouch = true;
  Pressed = false;
  TouchDist = {0.0f, 0.0f};
}

void FixedTouchField::OnFirstFrame() {
  temp = {0.0f, 0.0f};
  screen_ = ScreenSize(world());
  if (Input* input = world().GetSystem<Input>()) input->SetMultiTouchEnabled(false);
}

void FixedTouchField::OnEnable() { ShowHelp(true); }

void FixedTouchField::OnDisable() { Pressed = false; }

// The values outlive the scene; nothing steers once its field is gone.
void FixedTouchField::OnDestroy() {
  Pressed = false;
  TouchDist = {0.0f, 0.0f};
}

void FixedTouchField::OnPointerDown(PointerEventData& e) {
  if (!AllowTouch) return;
  Pressed = true;
  PointerOld = e.position;
  ShowHelp(false);
}

void FixedTouchField::OnPointerUp(PointerEventData& /*e*/) {
  if (!AllowTouch) return;
  Pressed = false;
  ShowHelp(true);
}

void FixedTouchField::PhysicsStep() {
  screen_ = ScreenSize(world());
  if (!Pressed) {
    TouchDist = temp;
    return;
  }
  const Input* input = world().GetSystem<Input>();
  const Vec2 pointer = input ? input->pointer().position : PointerOld;
  TouchDist = pointer - PointerOld;
  if (isChangeInPos) PointerOld = pointer;
}

void FixedTouchField::ShowHelp(bool on) {
  if (Help) Help->SetActive(on);
}

}  // namespace dd::game
