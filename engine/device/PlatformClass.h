#pragma once
// A handle to a platform class by name: its static fields and static methods.
//
//   PlatformClass player(bridge, PlatformBridge::kPlayerClass);
//   PlatformObject activity = player.GetStatic("currentActivity").AsObject();
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/device/PlatformValue.h"

namespace dd {

class PlatformBridge;
class PlatformClassDef;

class PlatformClass {
 public:
  // Throws PlatformError when the platform has no class of that name.
  PlatformClass(PlatformBridge& bridge, std::string_view name);

  [[nodiscard]] const std::string& name() const;
  // Throws PlatformError for a field the class does not have.
  [[nodiscard]] PlatformValue GetStatic(std::string_view field) const;
  void SetStatic(std::string_view field, PlatformValue value) const;
  PlatformValue CallStatic(std::string_view method) const;
  PlatformValue CallStatic(std::string_view method,
                           std::initializer_list<PlatformValue> args) const;
  PlatformValue CallStatic(std::string_view method, std::span<const PlatformValue> args) const;

 private:
  PlatformBridge* bridge_;
  PlatformClassDef* def_;
};

}  // namespace dd
