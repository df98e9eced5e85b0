/*
 * Names JSON kinds for messages and converts floats to JSON numbers.
 */
#include "engine/content/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dd {

const char* JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

Json FloatJson(float value) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(value)) return Json(nullptr);
  char buf[32];
  // Gives the shortest text for the float, "0.1" for 0.1f, which strtod turns into the nearest
  // double. The 32 bytes leave room for the terminator strtod needs.
  const auto res = std::to_chars(buf, buf + sizeof(buf), value);
  *res.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

}  // namespace dd
