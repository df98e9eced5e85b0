#pragma once
// Making objects from content: templates by resource path or handle, deep copies of live
// objects, and scenes. Each runs as one world build, so the hooks of the new objects (OnCreate,
// then OnEnable, in tree order) run after every field is set and every reference resolved.
#include <string_view>
#include <type_traits>

#include "engine/content/Template.h"

namespace dd {

class Component;
class SceneObject;
class World;

// A new object tree from `t` under `parent` (a root when null), local transform as authored.
// Null (logged) when `t` is null or its root cannot be built. A scene template builds all roots
// and returns the first.
SceneObject* Instantiate(World& world, const TemplateHandle& t, SceneObject* parent = nullptr);
SceneObject* Instantiate(World& world, std::string_view resourcePath, SceneObject* parent = nullptr);

// A deep copy of a live object (see ObjectCloner.h), in the original's world.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
Component* InstantiateComponent(const Component& original, SceneObject* parent = nullptr);
template <class T>
T* Instantiate(const T& component, SceneObject* parent = nullptr)
  requires std::is_base_of_v<Component, T>
{
  return static_cast<T*>(InstantiateComponent(component, parent));
}

// Builds the scene file at `path` ({"objects": [...]}) into `world`; false (logged) when the
// file cannot be read. Broken objects inside are reported and skipped.
bool BuildScene(World& world, std::string_view path);

}  // namespace dd
