#pragma once
// A handle to an object on the platform side (an activity, a system service, a toast). Copies
// share the object; a default handle is the platform's null.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dd {

class PlatformBridge;
class PlatformValue;
struct PlatformInstance;

class PlatformObject {
 public:
  PlatformObject() = default;

  [[nodiscard]] bool isNull() const { return !instance_; }
  explicit operator bool() const { return !isNull(); }
  [[nodiscard]] const std::string& className() const;
  // The object's identity: two handles to one object have the same id.
  [[nodiscard]] int id() const;

  // Calls a method by name; throws PlatformError when there is no method of that name taking
  // these argument kinds, or when the object is null.
  PlatformValue Call(std::string_view method) const;
  PlatformValue Call(std::string_view method, std::initializer_list<PlatformValue> args) const;
  PlatformValue Call(std::string_view method, std::span<const PlatformValue> args) const;

  // The object's state, for the platform's own implementation.
  [[nodiscard]] PlatformInstance* instance() const { return instance_.get(); }

  friend bool operator==(const PlatformObject& a, const PlatformObject& b) {
    return a.instance_ == b.instance_;
  }

 private:
  friend class PlatformBridge;
  PlatformObject(PlatformBridge* bridge, std::shared_ptr<PlatformInstance> instance)
      : bridge_(bridge), instance_(std::move(instance)) {}
  PlatformBridge* bridge_ = nullptr;
  std::shared_ptr<PlatformInstance> instance_;
};

}  // namespace dd
