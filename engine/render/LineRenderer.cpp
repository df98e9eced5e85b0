/*
 * Stores the line's points and hands them out in local or world space; writes outside the list are
 * dropped with a warning.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dd {

void LineRenderer::Fields(FieldVisitor& f) {
  Renderer::Fields(f);
  f("positions", positions_);
  f("useWorldSpace", useWorldSpace);
  f("loop", loop);
  f("startWidth", startWidth);
  f("endWidth", endWidth);
  f("startColor", startColor);
  f("endColor", endColor);
}

// A negative count empties the line instead of wrapping to a huge unsigned size.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0 || index >= positionCount()) {
    LogWarn("{}: line point {} ignored; the line has {} point(s)", gameObject().Path(), index,
            positionCount());
    return;
  }
  positions_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return kVec3Zero;
  return positions_[static_cast<std::size_t>(index)];
}

// An index outside the list yields the zero point, which without useWorldSpace still goes through
// the transform and lands on the object's origin.
Vec3 LineRenderer::WorldPosition(int index) const {
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace dd
