/*
 * Resolves each handler name to a component type and a function through the type registry, finds a
 * component of that type and calls the function on it. Each lookup happens just before its call,
 * so it sees what earlier handlers changed.
 */
#include "engine/content/InvokeHandlers.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

// Checks liveness and type alone, so a handler with an explicit target also runs on an inactive
// object or a disabled component.
Component* FindOn(const SceneObject& obj, const TypeRegistry::TypeInfo& type) {
  for (const auto& c : obj.components())
    if (c->IsAlive() && type.isA(*c)) return c.get();
  return nullptr;
}

// Depth-first in tree order. Siblings are pushed in reverse so that the first is popped first. An
// inactive object drops its whole subtree, which is why testing activeSelf on the way down is
// enough.
Component* FindInWorld(const World& world, const TypeRegistry::TypeInfo& type) {
  std::vector<const SceneObject*> stack;
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed() || !o->activeSelf()) continue;
    if (Component* c = FindOn(*o, type)) return c;
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

}  // namespace

int InvokeHandlers(World& world, const HandlerList& handlers) {
  int ran = 0;
  // A handler may change the list's owner (a button destroying its panel): walk a copy.
  const std::vector<HandlerEntry> entries = handlers.entries;
  for (const HandlerEntry& e : entries) {
    const TypeRegistry::TypeInfo* type = nullptr;
    const TypeRegistry::Handler* handler = nullptr;
    if (!TypeRegistry::Global().FindHandler(e.name, &type, &handler)) {
      LogWarn("handler '{}' is not registered; skipped", e.name);
      continue;
    }
    Component* c = nullptr;
    // IsSet separates an entry without a target from one whose target has died; the latter must
    // not fall back to the search of the world.
    if (e.target.IsSet()) {
      if (!e.target) {
        LogWarn("handler '{}': its target object was destroyed; skipped", e.name);
        continue;
      }
      c = FindOn(*e.target, *type);
      if (!c) {
        LogWarn("handler '{}': no {} on '{}'; skipped", e.name, type->name, e.target->Path());
        continue;
      }
    } else {
      c = FindInWorld(world, *type);
      if (!c) {
        LogWarn("handler '{}': no active {} in the world; skipped", e.name, type->name);
        continue;
      }
    }
    (*handler)(*c);
    ++ran;
  }
  return ran;
}

}  // namespace dd
