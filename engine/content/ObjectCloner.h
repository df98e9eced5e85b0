#pragma once
// Deep copies of live objects. The copy takes the original's current state, not its template's:
// name, tag, layer, active flag, local transform, each component's enabled flag and every field
// of its field list (the two field lists are walked side by side). A reference to an object or
// component inside the copied subtree is remapped to its copy; one that points outside stays.
// The caller holds World::BeginBuild, so hooks run once every field is copied.
#include <unordered_map>
#include <vector>

#include "engine/scene/Reflect.h"

namespace dd {

class Component;
class Object;
class SceneObject;

class ObjectCloner {
 public:
  // Copies `original` under `parent`. With no parent the copy is a root placed at the original's
  // world position and rotation.
  SceneObject* Clone(const SceneObject& original, SceneObject* parent);
  // The copy of a component or object of the last cloned subtree, or null.
  [[nodiscard]] Object* CopyOf(const Object* original) const;

 private:
  SceneObject* CreateTree(const SceneObject& src, SceneObject* parent);
  void CopyComponent(Component& src, Component& dst);
  void CopyField(const FieldRef& src, const FieldRef& dst);
  void CopyList(void* src, void* dst, void (*visit)(void*, FieldVisitor&));
  template <class T>
  T* Mapped(T* p) const;

  std::unordered_map<const Object*, Object*> map_;
  std::vector<std::pair<Component*, Component*>> components_;
  // Scratch field lists by nesting depth (source, copy), kept between uses.
  std::vector<std::vector<FieldRef>> lists_;
  std::size_t depth_ = 0;
};

}  // namespace dd
