#pragma once
// Finding one field by name in a field list, and stepping into records and arrays: what overrides
// ("Left/Gate.Settings.Speed") and inspection paths use.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Reflect.h"

namespace dd {

class Component;

[[nodiscard]] std::optional<FieldRef> FindField(void* target, void (*visit)(void*, FieldVisitor&),
                                                std::string_view name);
[[nodiscard]] std::optional<FieldRef> FindField(Component& c, std::string_view name);
// One step down: a field of a record, or an element ("2" or "[2]") of an array. On failure `why`
// says what was wrong.
[[nodiscard]] std::optional<FieldRef> Descend(const FieldRef& field, std::string_view segment, std::string* why);
// The first live component on `obj` of the registered type `typeName` (or a type derived from
// it); by exact type name when the type is not registered.
[[nodiscard]] Component* FindComponentByType(const SceneObject& obj, std::string_view typeName);

}  // namespace dd
