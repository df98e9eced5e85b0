/*
 * Walks from an object up through its parents, combining the enabled canvas groups met; a branch
 * with no group gets alpha 1 and is interactable.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/SceneObject.h"

namespace dd {

float CanvasGroup::AlphaAt(const SceneObject& obj) {
  float a = 1.0f;
  for (const SceneObject* o = &obj; o; o = o->parent())
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      a *= g->alpha_;
      // This group's own alpha is already multiplied in.
      if (g->ignoreParentGroups) break;
    }
  return a;
}

bool CanvasGroup::InteractableAt(const SceneObject& obj) {
  for (const SceneObject* o = &obj; o; o = o->parent())
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

}  // namespace dd
