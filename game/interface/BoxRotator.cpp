/*
 * Turns the ending's doll box in two ways, by drag torque on its rigid body or by an endless
 * tween, while one clamp after each update bounds both. Enabling the component finds the box and
 * locks dragging, SetCam unlocks it after a delay, and ActivateAutoRotator locks it again.
 * AllowRotate tells the pointer handlers which mode is on. OnEnable has to run first, since the
 * camera step and the swing use RB without a check.
 */
#include "game/interface/BoxRotator.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/track/DollBox.h"

namespace dd::game {

void BoxRotator::Fields(FieldVisitor& f) {
  f("MinAngle", MinAngle);
  f("MaxAngle", MaxAngle);
  f("RotationSpeed", RotationSpeed);
  f("RB", RB);
  f("targetObject", targetObject);
  f("isDragging", isDragging);
  f("lastMousePositionX", lastMousePositionX);
  f("AllowRotate", AllowRotate);
}

void BoxRotator::OnEnable() {
  Rigidbody* body = GameManager::Instance->Levels->CurrentLevel->Ending->DollBox->RB.get();
  targetObject = &body->gameObject();
  // 180 is the middle of the default range of 150 to 210, so the clamp leaves this starting pose
  // alone.
  targetObject->transform().SetLocalEulerAngles({0, 180, 0});
  RB = body;
  RB->SetAngularVelocity({0, 0, 0});
  RB->SetVelocity({0, 0, 0});
  AllowRotate = false;
}

// After the frame's physics, tweens and animators, so the box is never drawn outside its range;
// the swing rests briefly at each end because this clamp holds it there.
void BoxRotator::AfterUpdate() {
  if (!targetObject) return;
  Transform& box = targetObject->transform();
  const float y = box.localEulerAngles().y;
  box.SetLocalEulerAngles({0, Clamp(y, MinAngle, MaxAngle), 0});
}

void BoxRotator::SetCam() { StartSequence(SetCamWithDelay()); }

Sequence BoxRotator::SetCamWithDelay() {
  co_await Wait{kCamDelay};
  SceneObject& cam = *GameManager::Instance->Levels->CurrentLevel->Ending->WinningCam;
  cam.transform().SetParent(&RB->transform(), true);
  AllowRotate = true;
}

void BoxRotator::OnPointerDown(PointerEventData& e) {
  if (!AllowRotate) {
    // A touch during the swing still stops it; it does not start a drag.
    if (RB) Tweens(world()).KillTweensOf(RB->transform());
    return;
  }
  isDragging = true;
  lastMousePositionX = e.position.x;
  // A tween still running would keep writing the rotation against the torque of the drag.
  Tweens(world()).KillTweensOf(RB->transform());
}

void BoxRotator::OnDrag(PointerEventData& e) {
  if (!AllowRotate) return;
  // The window is wider than the clamp: with 150 and 210 it accepts angles above 149 and up to
  // 211. A box resting exactly on a limit therefore still takes torque and can be dragged back.
  if (isDragging && InWindow(RB->transform().localEulerAngles().y)) {
    const float dx = e.position.x - lastMousePositionX;
    RB->AddTorque({0, dx * RotationSpeed * time().DeltaTime(), 0}, ForceMode::Force);
    lastMousePositionX = e.position.x;
  } else {
    RB->SetAngularVelocity({0, 0, 0});
  }
}

void BoxRotator::OnPointerUp(PointerEventData& /*e*/) { isDragging = false; }

void BoxRotator::ActivateAutoRotator() {
  AllowRotate = false;
  RB->SetAngularVelocity({0, 0, 0});
  TweenSystem& tweens = Tweens(world());
  // The goal lies one degree past the limit, 149 for a minimum of 150. At 30 degrees per second
  // that last degree takes about a thirtieth of a second, during which the clamp shows 150.
  tweens.RotateLocal(RB->transform(), {0, MinAngle - 1.0f, 0}, kSwingSpeed)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .OnComplete([this] {
        Tweens(world())
            .RotateLocal(RB->transform(), {0, MaxAngle + 1.0f, 0}, kSwingSpeed)
            .SetSpeedBased()
            .SetEase(Ease::Linear)
            .OnComplete([this] { ActivateAutoRotator(); })
            .SetLink(*this);
      })
      .SetLink(*this);
}

}  // namespace dd::game
