#pragma once
// Deep copies of live objects. The copy takes the original's current state, not its template's:
// name, tag, layer, active flag, local transform, each component's enabled flag and every field
// of its field list (the two field lists are walked side by side). A reference to an object or
// component inside the copied subtree is remapped to its copy; one that points outside stays.
// The caller holds World::BeginBuild, so hooks run once every field is copied.
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Reflect.h"

namespace dd {

class Component;
class Object;
class SceneObject;

class ObjectCloner {
 public:
  ObjectCloner();
  ~ObjectCloner();
  ObjectCloner(const ObjectCloner&) = delete;
  ObjectCloner& operator=(const ObjectCloner&) = delete;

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

  // What a copy works with, kept on its thread for the next cloner: a copy is made often (the
  // doll of an offer, many times a level) and small, so growing these again each time was a
  // good part of its cost.
  struct Scratch {
    // Original to copy, in the order made.
    std::vector<std::pair<const Object*, Object*>> map;
    // The same pairs in an open-addressed table (a power of two long, at most half full): every
    // reference of every copied field is looked up here, tens of thousands a level.
    std::vector<std::pair<const Object*, Object*>> table;
    unsigned shift = 61;
    std::vector<std::pair<Component*, Component*>> components;
    // Field lists by nesting depth (source, copy).
    std::vector<std::vector<FieldRef>> lists;
    // Type of a component by its type's name pointer, which is one per type.
    std::vector<std::pair<const char*, const void*>> types;
  };
  static std::unique_ptr<Scratch>& Spare();
  void BuildTable();
  [[nodiscard]] std::size_t Slot(const Object* key) const;
  [[nodiscard]] const void* TypeOf(const Component& c);

  std::unique_ptr<Scratch> s_;
  std::size_t depth_ = 0;
};

}  // namespace dd
