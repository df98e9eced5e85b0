/*
 * Passes method calls on a handle to its bridge. The two shorter Call overloads wrap their
 * arguments in a span and end in the third, which looks up the class by name on each call.
 */
#include "engine/device/PlatformObject.h"

#include <fmt/format.h>

#include "engine/device/PlatformBridge.h"

namespace dd {

const std::string& PlatformObject::className() const {
  // Static, because a reference to it is returned.
  static const std::string null = "null";
  return instance_ ? instance_->className : null;
}

int PlatformObject::id() const { return instance_ ? instance_->id : 0; }

PlatformValue PlatformObject::Call(std::string_view method) const {
  return Call(method, std::span<const PlatformValue>());
}

PlatformValue PlatformObject::Call(std::string_view method,
                                   std::initializer_list<PlatformValue> args) const {
  return Call(method, std::span<const PlatformValue>(args.begin(), args.size()));
}

PlatformValue PlatformObject::Call(std::string_view method,
                                   std::span<const PlatformValue> args) const {
  // Must come first, since the next line dereferences the bridge, which a default handle lacks.
  if (!bridge_) throw PlatformError(fmt::format("called {}() on a null platform object", method));
  return bridge_->Invoke(PlatformCallKind::Call, bridge_->Lookup(className()), this, method, args);
}

}  // namespace dd
