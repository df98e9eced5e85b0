#pragma once
// The area of the customisation panel where a finger turns the packed doll box: horizontal drags
// put a torque on the box's rigid body, and the box is held inside an angle range. When the
// customisation closes the box swings back and forth by itself.
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace dd {
class Rigidbody;
}

namespace dd::game {

class BoxRotator : public Component,
                   public PointerDownHandler,
                   public DragHandler,
                   public PointerUpHandler {
  DD_COMPONENT(BoxRotator)
 public:
  // The box's local y angle stays within [MinAngle, MaxAngle] degrees.
  float MinAngle = 150.0f;
  float MaxAngle = 210.0f;
  // Torque per pixel of horizontal drag, scaled by the frame time.
  float RotationSpeed = 1.0f;
  Ref<Rigidbody> RB;
  Ref<SceneObject> targetObject;
  bool isDragging = false;
  float lastMousePositionX = 0.0f;
  bool AllowRotate = false;

  static constexpr float kCamDelay = 1.5f;
  static constexpr float kSwingSpeed = 30.0f;  // degrees per second

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void AfterUpdate() override;

  // The winning camera turns with the box, and dragging starts, a moment from now.
  void SetCam();
  Sequence SetCamWithDelay();
  void ActivateAutoRotator();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  // The box's angle lets a drag turn it: inside the range with a degree to spare each side.
  [[nodiscard]] bool InWindow(float y) const { return y > MinAngle - 1.0f && y <= MaxAngle + 1.0f; }
};

}  // namespace dd::game
