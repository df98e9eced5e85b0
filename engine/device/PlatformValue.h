#pragma once
// A boxed value crossing the platform bridge: null, a boolean, a 32-bit int, a 64-bit long, a
// string, a platform object or an int array. The kind matters: a method taking a long is not
// found with an int.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/device/PlatformObject.h"

namespace dd {

enum class PlatformType { Null, Bool, Int, Long, String, Object, IntArray };

class PlatformValue {
 public:
  PlatformValue() = default;
  PlatformValue(bool v) : v_(v) {}
  PlatformValue(int v) : v_(static_cast<std::int32_t>(v)) {}
  PlatformValue(long v) : v_(static_cast<std::int64_t>(v)) {}
  PlatformValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  PlatformValue(const char* v) : v_(std::string(v)) {}
  PlatformValue(std::string v) : v_(std::move(v)) {}
  PlatformValue(PlatformObject v) : v_(std::move(v)) {}
  PlatformValue(std::vector<std::int32_t> v) : v_(std::move(v)) {}
  static PlatformValue Long(std::int64_t v) { return PlatformValue(static_cast<long long>(v)); }

  [[nodiscard]] PlatformType type() const;
  [[nodiscard]] bool isNull() const { return type() == PlatformType::Null; }
  // Each throws PlatformError naming both kinds when the value is of another kind.
  [[nodiscard]] bool AsBool() const;
  [[nodiscard]] std::int32_t AsInt() const;
  [[nodiscard]] std::int64_t AsLong() const;
  [[nodiscard]] const std::string& AsString() const;
  [[nodiscard]] PlatformObject AsObject() const;  // null stays null
  [[nodiscard]] const std::vector<std::int32_t>& AsIntArray() const;

  // "long 20", "String \"vibrator\"", "Object android.os.Vibrator#3", for logs and errors.
  [[nodiscard]] std::string Describe() const;
  [[nodiscard]] static const char* TypeName(PlatformType t);

  friend bool operator==(const PlatformValue& a, const PlatformValue& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, PlatformObject,
               std::vector<std::int32_t>>
      v_;
};

}  // namespace dd
