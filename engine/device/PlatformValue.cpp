/*
 * Reads a boxed value back as a C++ type and turns it into text. The index of the variant's active
 * alternative is the kind, and the accessors convert no numbers: a Long read with AsInt throws. A
 * mismatch ends in WrongKind, which names both kinds.
 */
#include "engine/device/PlatformValue.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/device/PlatformError.h"

namespace dd {

// PlatformType must list its members in the order of the variant's alternatives: std::int64_t is
// at index 3, and so is Long. Adding or moving one means changing both.
PlatformType PlatformValue::type() const { return static_cast<PlatformType>(v_.index()); }

const char* PlatformValue::TypeName(PlatformType t) {
  switch (t) {
    case PlatformType::Null:
      return "null";
    case PlatformType::Bool:
      return "boolean";
    case PlatformType::Int:
      return "int";
    case PlatformType::Long:
      return "long";
    case PlatformType::String:
      return "String";
    case PlatformType::Object:
      return "Object";
    case PlatformType::IntArray:
      return "int[]";
  }
  return "?";
}

namespace {

[[noreturn]] void WrongKind(PlatformType want, PlatformType got) {
  throw PlatformError(fmt::format("expected a platform {} but got {}",
                                  PlatformValue::TypeName(want), PlatformValue::TypeName(got)));
}

}  // namespace

bool PlatformValue::AsBool() const {
  if (auto* v = std::get_if<bool>(&v_)) return *v;
  WrongKind(PlatformType::Bool, type());
}
std::int32_t PlatformValue::AsInt() const {
  if (auto* v = std::get_if<std::int32_t>(&v_)) return *v;
  WrongKind(PlatformType::Int, type());
}
std::int64_t PlatformValue::AsLong() const {
  if (auto* v = std::get_if<std::int64_t>(&v_)) return *v;
  WrongKind(PlatformType::Long, type());
}
const std::string& PlatformValue::AsString() const {
  if (auto* v = std::get_if<std::string>(&v_)) return *v;
  WrongKind(PlatformType::String, type());
}
PlatformObject PlatformValue::AsObject() const {
  if (auto* v = std::get_if<PlatformObject>(&v_)) return *v;
  // Null is held as std::monostate, not as a handle, so it is turned into a default handle here.
  if (isNull()) return {};
  WrongKind(PlatformType::Object, type());
}
const std::vector<std::int32_t>& PlatformValue::AsIntArray() const {
  if (auto* v = std::get_if<std::vector<std::int32_t>>(&v_)) return *v;
  WrongKind(PlatformType::IntArray, type());
}

std::string PlatformValue::Describe() const {
  // The kind chosen here matches the accessor called in its case, so none of them throws.
  switch (type()) {
    case PlatformType::Null:
      return "null";
    case PlatformType::Bool:
      return AsBool() ? "true" : "false";
    case PlatformType::Int:
      return fmt::format("int {}", AsInt());
    case PlatformType::Long:
      return fmt::format("long {}", AsLong());
    case PlatformType::String:
      return fmt::format("\"{}\"", AsString());
    case PlatformType::Object: {
      const PlatformObject o = AsObject();
      // A value boxed from a default handle has kind Object, not Null, and reads as null#0.
      return fmt::format("{}#{}", o.className(), o.id());
    }
    case PlatformType::IntArray:
      return fmt::format("int[{}]", fmt::join(AsIntArray(), ", "));
  }
  return "?";
}

}  // namespace dd
