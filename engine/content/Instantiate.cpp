/*
 * Makes live objects from templates, scene files or existing objects. Creation happens between
 * BeginBuild and EndBuild, and the early returns come before BeginBuild, so the two calls stay
 * paired. Templates go through TemplateBuilder and its validators, live objects through an
 * ObjectCloner.
 */
#include "engine/content/Instantiate.h"

#include "engine/content/ObjectCloner.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace dd {

SceneObject* Instantiate(World& world, const TemplateHandle& t, SceneObject* parent) {
  if (!t) {
    LogError("content: cannot instantiate a template that did not load");
    return nullptr;
  }
  ContentDiagnostics diag(true);
  world.BeginBuild();
  TemplateBuilder builder(world, diag, ResourceLibrary::Global(), false);
  SceneObject* root = builder.Build(*t, parent);
  // Runs inside the build, so the validators finish before EndBuild lets the hooks of the new
  // objects run.
  builder.RunValidators();
  world.EndBuild();
  if (!root) LogError("content: '{}' has no object that could be built", t->file());
  return root;
}

SceneObject* Instantiate(World& world, std::string_view resourcePath, SceneObject* parent) {
  TemplateHandle t = LoadResource(resourcePath);
  return t ? Instantiate(world, t, parent) : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
  World& world = original.world();
  DD_ASSERT(!parent || &parent->world() == &world, "a copy must live in the world of its original");
  if (original.destroyed()) {
    LogError("content: cannot copy '{}': it was destroyed", original.name);
    return nullptr;
  }
  world.BeginBuild();
  ObjectCloner cloner;
  SceneObject* copy = cloner.Clone(original, parent);
  world.EndBuild();
  return copy;
}

Component* InstantiateComponent(const Component& original, SceneObject* parent) {
  const SceneObject& obj = original.gameObject();
  World& world = obj.world();
  if (obj.destroyed()) {
    LogError("content: cannot copy '{}': it was destroyed", obj.name);
    return nullptr;
  }
  world.BeginBuild();
  ObjectCloner cloner;
  cloner.Clone(obj, parent);
  // The whole object is copied, then the matching component is looked up. The result is null when
  // that component was left out of the copy, because it was dead or its type is not registered.
  auto* copy = static_cast<Component*>(cloner.CopyOf(&original));
  world.EndBuild();
  // The hooks may have destroyed it already.
  return copy && copy->IsAlive() ? copy : nullptr;
}

bool BuildScene(World& world, std::string_view path) {
  TemplateHandle t = LoadResource(path);
  if (!t) return false;
  ContentDiagnostics diag(true);
  world.BeginBuild();
  TemplateBuilder builder(world, diag, ResourceLibrary::Global(), false);
  builder.BuildRoots(*t);
  builder.RunValidators();
  world.EndBuild();
  // True once the template has loaded, even if some of its objects could not be built.
  return true;
}

}  // namespace dd
