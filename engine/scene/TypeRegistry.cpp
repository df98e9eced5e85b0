/*
 * Finds component types and the handlers content may call by name in types_: Add runs the factory
 * of the type that Find returns, and FindHandler gives back pointers into the map's own entries.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"

namespace dd {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry r;
  return r;
}

const TypeRegistry::TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

Component* TypeRegistry::Add(SceneObject& obj, std::string_view typeName, std::string_view context) const {
  const TypeInfo* t = Find(typeName);
  // A type registered as abstract has no factory, so it ends in the same error as an unknown name.
  if (!t || !t->add) {
    LogError("{}: unknown component type '{}' on '{}'", context, typeName, obj.Path());
    return nullptr;
  }
  return t->add(obj);
}

bool TypeRegistry::FindHandler(std::string_view qualified, const TypeInfo** type,
                               const Handler** handler) const {
  const auto dot = qualified.find('.');
  if (dot != std::string_view::npos) {
    const TypeInfo* t = Find(qualified.substr(0, dot));
    if (!t) return false;
    auto it = t->handlers.find(qualified.substr(dot + 1));
    if (it == t->handlers.end()) return false;
    *type = t;
    *handler = &it->second;
    return true;
  }
  const TypeInfo* foundType = nullptr;
  const Handler* found = nullptr;
  // The scan goes on past the first hit, because a second one must make the call fail. The
  // out-pointers are written only on success.
  for (const auto& [name, t] : types_) {
    auto it = t.handlers.find(qualified);
    if (it == t.handlers.end()) continue;
    if (found) return false;  // ambiguous: content must qualify it
    foundType = &t;
    found = &it->second;
  }
  if (!found) return false;
  *type = foundType;
  *handler = found;
  return true;
}

}  // namespace dd
