/*
 * Passes the authored Steps on to the referenced view when an event fires; a missing view is
 * logged and otherwise changes nothing.
 */
#include "game/idle/CameraStepBack.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/runner/HightAdjust.h"

namespace dd::game {

void CameraStepBack::Fields(FieldVisitor& f) {
  f("View", View);
  f("Steps", Steps);
}

void CameraStepBack::SetpBack() {
  if (!View) {
    LogWarn("'{}': CameraStepBack.View names no live HightAdjust; the view stays",
            gameObject().Path());
    return;
  }
  View->SetpBack(Steps);
}

}  // namespace dd::game
