/*
 * Reads a graphic's common fields and caches its RectTransform, looking again whenever the cached
 * reference is empty.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"

namespace dd {

void Graphic::Fields(FieldVisitor& f) {
  f("color", color_);
  f("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  if (!rect_) rect_ = GetComponent<RectTransform>();
  return rect_.get();
}

}  // namespace dd
