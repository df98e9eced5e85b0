#pragma once
// Component types by name, for content: a factory, the hooks it overrides, and the handlers
// (zero-argument member functions) that buttons and events may name ("ButtonsManager.BUTTON_Play").
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace dd {

// Lets the maps below be searched with a string_view: building and copying scenes look types up
// by name thousands of times, and a std::string made for each lookup was a heap allocation.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

class TypeRegistry {
 public:
  using Factory = std::function<Component*(SceneObject&)>;
  using Handler = std::function<void(Component&)>;

  struct TypeInfo {
    std::string name;
    Factory add;                                   // adds a new component to an object
    std::function<bool(const Component&)> isA;     // true for this type and types derived from it
    NameMap<Handler> handlers;
    std::vector<std::string> bases;                // registered base types, nearest first
  };

  // The registry every loader uses; types register at start-up (RegisterEngineTypes, the game's
  // registry).
  static TypeRegistry& Global();

  template <class T>
  TypeInfo& Register() {
    TypeInfo& info = types_[T::kTypeName];
    info.name = T::kTypeName;
    if constexpr (!std::is_abstract_v<T>) {
      info.add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
    }
    info.isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return info;
  }

  // Registers `T::method` under `name`, callable by content: "T.name".
  template <class T>
  void RegisterHandler(std::string_view name, void (T::*method)()) {
    Register<T>();
    types_[T::kTypeName].handlers[std::string(name)] = [method](Component& c) {
      (static_cast<T&>(c).*method)();
    };
  }

  [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
  [[nodiscard]] const NameMap<TypeInfo>& types() const { return types_; }
  // Adds a component by type name; null (and a logged error naming `context`) for unknown types.
  Component* Add(SceneObject& obj, std::string_view typeName, std::string_view context = {}) const;
  // Resolves "Type.Handler" (or a bare "Handler" when only one type has it).
  [[nodiscard]] bool FindHandler(std::string_view qualified, const TypeInfo** type,
                                 const Handler** handler) const;

 private:
  NameMap<TypeInfo> types_;
};

}  // namespace dd
