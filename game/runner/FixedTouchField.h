#pragma once
// The play area's touch field: one finger turned into one steering value. A full-screen
// interface element takes the pointer's down and up; while a finger is down, every physics step
// measures how far the pointer moved. The runner's steering, the start of the run and the idle
// walker read the static values.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace dd::game {

class FixedTouchField : public Component, public PointerDownHandler, public PointerUpHandler {
  DD_COMPONENT(FixedTouchField)
 public:
  // Pointer movement at the last physics step, in screen pixels; 0, 0 while no finger is down.
  static inline Vec2 TouchDist{0.0f, 0.0f};
  // A finger is down on the field.
  static inline bool Pressed = false;
  // The field accepts pointer events; cleared during the rival preview.
  static inline bool AllowTouch = true;

  // Where TouchDist is measured from.
  Vec2 PointerOld{0.0f, 0.0f};
  // True: PointerOld follows the pointer every step, so TouchDist is the movement since the
  // previous step. False: it stays where the finger went down.
  bool isChangeInPos = true;
  // A hint (a swipe hand) shown while no finger is down; may be absent.
  Ref<SceneObject> Help;
  Vec2 temp{0.0f, 0.0f};

  // TouchDist as fractions of the screen: a movement across the whole screen is 1.
  [[nodiscard]] static Vec2 NormTouchDist();

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnEnable() override;
  void PhysicsStep() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void ShowHelp(bool on);

  // The screen NormTouchDist divides by, read at each step.
  static inline Vec2 screen_{0.0f, 0.0f};
};

}  // namespace dd::game
