#pragma once
// The bridge to platform objects: classes and objects named as the platform names them, static
// fields, and methods called by name with boxed arguments. What a platform offers is defined
// here, class by class (DesktopPlatform defines what the game uses on a desktop); every call is
// recorded so tests can read what the game asked of the platform.
//
//   PlatformObject activity = PlatformClass(bridge, PlatformBridge::kPlayerClass)
//                                 .GetStatic("currentActivity").AsObject();
//   PlatformObject vibrator = activity.Call("getSystemService", {"vibrator"}).AsObject();
//   vibrator.Call("vibrate", {PlatformValue::Long(20)});
//
// A missing class, field or method, or arguments of other kinds than a method takes, raise
// PlatformError; so does whatever fails inside the platform's code. Main thread only. Objects and
// classes must not outlive the bridge.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/PlatformClass.h"
#include "engine/device/PlatformClassDef.h"
#include "engine/device/PlatformError.h"
#include "engine/device/PlatformObject.h"
#include "engine/device/PlatformValue.h"
#include "engine/scene/World.h"

namespace dd {

enum class PlatformCallKind { FindClass, NewObject, GetStatic, SetStatic, CallStatic, Call };

struct PlatformCall {
  PlatformCallKind kind;
  std::string className;
  std::string member;               // field or method; empty for FindClass and NewObject
  std::vector<PlatformValue> args;  // for SetStatic, the value set
  std::string error;                // empty when the call succeeded
};

class PlatformBridge final : public WorldSystem {
 public:
  // The engine's own platform class; its static field "currentActivity" is the running activity.
  static constexpr const char* kPlayerClass = "com.dolldash.engine.PlayerActivity";
  // The call log keeps the newest calls up to this many.
  static constexpr std::size_t kMaxLoggedCalls = 2000;

  PlatformBridge();
  PlatformBridge(const PlatformBridge&) = delete;
  PlatformBridge& operator=(const PlatformBridge&) = delete;

  // Defines (or redefines from scratch) a class.
  PlatformClassDef& DefineClass(const std::string& name);
  [[nodiscard]] bool HasClass(std::string_view name) const;
  [[nodiscard]] PlatformClass Class(std::string_view name) { return PlatformClass(*this, name); }
  // A new object through one of the class's constructors.
  PlatformObject New(std::string_view className, std::initializer_list<PlatformValue> args);
  PlatformObject New(std::string_view className, std::span<const PlatformValue> args);
  // An object made by the platform itself (an activity, a service), with no constructor call.
  PlatformObject MakeObject(const std::string& className);

  [[nodiscard]] const std::vector<PlatformCall>& calls() const { return calls_; }
  [[nodiscard]] int CountCalls(std::string_view member) const;
  void ClearCalls();

 private:
  friend class PlatformClass;
  friend class PlatformObject;
  PlatformClassDef* Lookup(std::string_view name);
  PlatformValue Invoke(PlatformCallKind kind, PlatformClassDef* def, const PlatformObject* self,
                       std::string_view member, std::span<const PlatformValue> args);
  // Index of the new log entry (nested calls may add entries before this one is settled).
  std::size_t Record(PlatformCallKind kind, std::string_view className, std::string_view member,
                     std::span<const PlatformValue> args);
  [[noreturn]] void Fail(std::size_t entry, const std::string& error);

  std::map<std::string, std::unique_ptr<PlatformClassDef>, std::less<>> classes_;
  std::vector<PlatformCall> calls_;
  // Log entries dropped from the log, kept with their strings' room to be written over: a call
  // made during play (a vibration at a gate) then logs without allocating.
  std::vector<PlatformCall> spare_;
  int nextId_ = 1;
};

}  // namespace dd
