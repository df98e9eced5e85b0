#pragma once
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace dd {
class SceneObject;
}

namespace dd::game {

// One scalable part of a body: the bone or pivot that is scaled, the bounds of its scale when
// enhanced, and whether it is at rest.
struct BodyPartInfo {
  Ref<SceneObject> Part;
  float MaxValue = 1.5f;
  float MinValue = 0.5f;
  bool IsNormal = true;

  void Fields(FieldVisitor& f) {
    f("Part", Part);
    f("MaxValue", MaxValue);
    f("MinValue", MinValue);
    f("IsNormal", IsNormal);
  }
};

}  // namespace dd::game
