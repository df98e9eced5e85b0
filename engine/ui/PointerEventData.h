#pragma once
// One pointer (finger or mouse) as the interface handlers see it. Positions are screen pixels,
// origin at the bottom-left, y up.
#include "engine/core/Math.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace dd {

struct PointerEventData {
  int pointerId = 0;            // the finger's id as the input module gives it
  Vec2 position{0, 0};
  Vec2 delta{0, 0};             // since the previous event of this pointer
  Vec2 pressPosition{0, 0};
  Ref<SceneObject> pointerCurrentRaycast;  // the topmost raycast target under the pointer
  Ref<SceneObject> pointerPress;           // the object that took the press
  Ref<SceneObject> pointerDrag;            // the object being dragged
  bool dragging = false;
  bool eligibleForClick = false;
  // A down handler may clear this to get drag events from the first pixel of movement (a
  // joystick); otherwise a drag starts once the pointer has moved the drag threshold.
  bool useDragThreshold = true;
};

}  // namespace dd
