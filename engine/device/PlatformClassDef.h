#pragma once
// What the platform offers under one class name: static fields, static methods, constructors and
// the methods of its objects, each method with the exact argument kinds it takes.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/PlatformValue.h"

namespace dd {

// `self` is the object called on (null for static methods); for a constructor, the new object.
using PlatformMethod =
    std::function<PlatformValue(PlatformObject& self, std::span<const PlatformValue> args)>;

// The state of one platform object: its class and whatever its implementation keeps.
struct PlatformInstance {
  std::string className;
  int id = 0;
  std::unordered_map<std::string, PlatformValue> state;
};

class PlatformClassDef {
 public:
  struct Overload {
    std::vector<PlatformType> params;
    PlatformMethod body;
  };

  explicit PlatformClassDef(std::string name) : name_(std::move(name)) {}
  [[nodiscard]] const std::string& name() const { return name_; }

  PlatformClassDef& StaticField(const std::string& field, PlatformValue value);
  PlatformClassDef& StaticMethod(const std::string& method, std::vector<PlatformType> params,
                                 PlatformMethod body);
  PlatformClassDef& Method(const std::string& method, std::vector<PlatformType> params,
                           PlatformMethod body);
  PlatformClassDef& Constructor(std::vector<PlatformType> params, PlatformMethod body);

  [[nodiscard]] PlatformValue* FindField(std::string_view field);
  // The overload taking exactly these argument kinds (null fits any reference kind).
  [[nodiscard]] const Overload* FindStatic(std::string_view method,
                                           std::span<const PlatformValue> args) const;
  [[nodiscard]] const Overload* FindMethod(std::string_view method,
                                           std::span<const PlatformValue> args) const;
  [[nodiscard]] const Overload* FindConstructor(std::span<const PlatformValue> args) const;
  // "vibrate(long)", "vibrate(long, int)": what a name offers, for errors.
  [[nodiscard]] std::string Signatures(std::string_view method, bool isStatic) const;

 private:
  using Table = std::map<std::string, std::vector<Overload>, std::less<>>;
  static const Overload* Find(const Table& table, std::string_view method,
                              std::span<const PlatformValue> args);

  std::string name_;
  std::map<std::string, PlatformValue, std::less<>> fields_;
  Table statics_;
  Table methods_;
  std::vector<Overload> constructors_;
};

}  // namespace dd
