/*
 * Fields are found by running an object's own field list past a visitor that keeps the reference
 * whose name matches. A path is walked one segment at a time: FindField gives the first field, and
 * each Descend starts from the result of the step before.
 */
#include "engine/content/FieldPath.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/scene/TypeRegistry.h"

namespace dd {

namespace {
class Finder final : public FieldVisitor {
 public:
  explicit Finder(std::string_view name) : name_(name) {}
  void Visit(const char* name, const FieldRef& field) override {
    // The first match wins; the list still runs to its end, since Visit has no way to stop it.
    if (!found && name_ == name) found = field;
  }
  std::optional<FieldRef> found;

 private:
  std::string_view name_;
};
}  // namespace

std::optional<FieldRef> FindField(void* target, void (*visit)(void*, FieldVisitor&), std::string_view name) {
  Finder f(name);
  visit(target, f);
  return f.found;
}

std::optional<FieldRef> FindField(Component& c, std::string_view name) {
  Finder f(name);
  c.Fields(f);
  return f.found;
}

std::optional<FieldRef> Descend(const FieldRef& field, std::string_view segment, std::string* why) {
  if (field.kind == FieldKind::Record) {
    auto r = FindField(field.ptr, field.record->visit, segment);
    if (!r && why) *why = fmt::format("no field '{}'", segment);
    return r;
  }
  if (field.kind == FieldKind::Array) {
    if (segment.starts_with('[') && segment.ends_with(']')) segment = segment.substr(1, segment.size() - 2);
    std::size_t index = 0;
    const auto res = std::from_chars(segment.data(), segment.data() + segment.size(), index);
    // Both "[2]" and "2" give index 2. The number must fill the whole segment and have no sign, so
    // "2x", "-1" and "[]" are refused here.
    if (res.ec != std::errc() || res.ptr != segment.data() + segment.size()) {
      if (why) *why = fmt::format("'{}' is not an array index", segment);
      return std::nullopt;
    }
    const std::size_t size = field.array->size(field.ptr);
    if (index >= size) {
      if (why) *why = fmt::format("index {} is outside the array of {}", index, size);
      return std::nullopt;
    }
    return field.array->element(field.ptr, index);
  }
  if (why) *why = fmt::format("cannot step into '{}': the field holds a single value", segment);
  return std::nullopt;
}

// Components are tried in the object's own order, which decides between several matches; dead ones
// still in the list are passed over.
Component* FindComponentByType(const SceneObject& obj, std::string_view typeName) {
  const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(typeName);
  for (const auto& c : obj.components()) {
    if (!c->IsAlive()) continue;
    if (info ? info->isA(*c) : typeName == c->TypeName()) return c.get();
  }
  return nullptr;
}

}  // namespace dd
