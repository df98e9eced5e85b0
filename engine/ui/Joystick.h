#pragma once
// The on-screen joystick behind the axes "Horizontal" and "Vertical" (each -1..1) that the game
// reads from the Input system: whenever the knob moves the joystick hands its deflection to Input,
// which adds the arrow keys. Its object's rectangle is the touch area (give it a raycast-target
// image). A dynamic joystick
// shows its `background` ring where the finger goes down inside the area and hides it on
// release; a fixed one stays where it was laid out. The deflection is the finger's offset from
// the ring's centre over the ring's radius, clamped to length 1 (a dead zone below `deadZone`
// reads 0); the `handle` knob follows it, `handleRange` times the radius away at full
// deflection. One finger drives it; while no finger holds it, Horizontal() and Vertical() read the
// keyboard's axes.
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace dd {

class Joystick : public Component,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler {
  DD_COMPONENT(Joystick)
 public:
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  bool dynamic = true;
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  float radius = 0.0f;  // canvas units; 0 = half the background's width

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] float Horizontal() const;
  [[nodiscard]] float Vertical() const;
  [[nodiscard]] Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  [[nodiscard]] bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void Follow(const Vec2& screen);
  void Release();
  void Publish();
  [[nodiscard]] bool CanHideBackground() const;

  Vec2 input_{0, 0};
  bool pressed_ = false;
  int pointerId_ = -1;
};

}  // namespace dd
