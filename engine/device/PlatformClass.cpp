/*
 * Gives access to one platform class by name: its static fields and static methods. The
 * constructor resolves the definition once and the other methods use that pointer. Field access
 * records its own log entry, while static calls leave recording and error handling to the bridge's
 * Invoke.
 */
#include "engine/device/PlatformClass.h"

#include <fmt/format.h>

#include "engine/device/PlatformBridge.h"

namespace dd {

PlatformClass::PlatformClass(PlatformBridge& bridge, std::string_view name) : bridge_(&bridge) {
  const std::size_t entry = bridge.Record(PlatformCallKind::FindClass, name, {}, {});
  def_ = bridge.Lookup(name);
  // Fail never returns, so a constructed handle has a non-null def_, which the methods below rely
  // on.
  if (!def_) bridge.Fail(entry, fmt::format("no platform class '{}'", name));
}

const std::string& PlatformClass::name() const { return def_->name(); }

PlatformValue PlatformClass::GetStatic(std::string_view field) const {
  const std::size_t entry = bridge_->Record(PlatformCallKind::GetStatic, def_->name(), field, {});
  PlatformValue* v = def_->FindField(field);
  if (!v) bridge_->Fail(entry, fmt::format("no static field '{}' in {}", field, def_->name()));
  return *v;
}

void PlatformClass::SetStatic(std::string_view field, PlatformValue value) const {
  // The one-element span puts the offered value in the log, even if it is then refused. It is
  // recorded before the value is moved into the field.
  const std::size_t entry =
      bridge_->Record(PlatformCallKind::SetStatic, def_->name(), field, {&value, 1});
  PlatformValue* v = def_->FindField(field);
  if (!v) bridge_->Fail(entry, fmt::format("no static field '{}' in {}", field, def_->name()));
  // Null fits in either direction: a field of any type can be set to null, and a field holding
  // null takes a value of any type, which then fixes the type for later non-null values.
  if (!v->isNull() && !value.isNull() && v->type() != value.type())
    bridge_->Fail(entry, fmt::format("static field '{}' in {} holds a {}, not a {}", field,
                                     def_->name(), PlatformValue::TypeName(v->type()),
                                     PlatformValue::TypeName(value.type())));
  *v = std::move(value);
}

PlatformValue PlatformClass::CallStatic(std::string_view method) const {
  return CallStatic(method, std::span<const PlatformValue>());
}

PlatformValue PlatformClass::CallStatic(std::string_view method,
                                        std::initializer_list<PlatformValue> args) const {
  return CallStatic(method, std::span<const PlatformValue>(args.begin(), args.size()));
}

PlatformValue PlatformClass::CallStatic(std::string_view method,
                                        std::span<const PlatformValue> args) const {
  // No object is passed; Invoke accepts that only because the kind is CallStatic.
  return bridge_->Invoke(PlatformCallKind::CallStatic, def_, nullptr, method, args);
}

}  // namespace dd
