#pragma once
// Writes reflected fields as content JSON, in the forms FieldReader reads (see FieldReader.h).
// References are written as paths in `scope`: relative to its root when the target is inside,
// absolute ("/Canvas/GamePlay") when it is not, null when the target is gone.
#include "engine/content/Json.h"
#include "engine/content/RefScope.h"
#include "engine/scene/Reflect.h"

namespace dd {

class Component;

class FieldWriter {
 public:
  explicit FieldWriter(RefScope scope) : scope_(scope) {}

  [[nodiscard]] Json Write(const FieldRef& field) const;
  // Every declared field of a field list, as an object in declaration order.
  [[nodiscard]] Json WriteFields(void* target, void (*visit)(void*, FieldVisitor&)) const;
  // {"type": "Gate", ("enabled": false,) ...every field}
  [[nodiscard]] Json WriteComponent(Component& c) const;
  [[nodiscard]] Json WriteObjectRef(const SceneObject* target) const;
  [[nodiscard]] Json WriteComponentRef(const Component* target) const;

 private:
  RefScope scope_;
};

}  // namespace dd
