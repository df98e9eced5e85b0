/*
 * Holds what one platform class offers and picks the overload that fits a call. The adders return
 * the class itself so that definitions can be chained, and they append each overload to a list.
 * The lookups walk that list in the order of registration and return the first overload whose
 * parameter kinds fit the arguments, or null. They return pointers into the tables, so adding an
 * overload to the same list can leave an earlier result dangling.
 */
#include "engine/device/PlatformClassDef.h"

#include <fmt/format.h>

namespace dd {

namespace {

// No widening takes place: an Int does not fit a Long parameter. Null fits String, Object and
// IntArray, but a Bool, Int or Long parameter refuses it.
bool Fits(PlatformType param, const PlatformValue& arg) {
  const PlatformType t = arg.type();
  if (t == param) return true;
  return t == PlatformType::Null &&
         (param == PlatformType::String || param == PlatformType::Object ||
          param == PlatformType::IntArray);
}

bool Fits(const std::vector<PlatformType>& params, std::span<const PlatformValue> args) {
  if (params.size() != args.size()) return false;
  for (std::size_t i = 0; i < params.size(); ++i)
    if (!Fits(params[i], args[i])) return false;
  return true;
}

std::string Signature(std::string_view name, const std::vector<PlatformType>& params) {
  std::string s = std::string(name) + "(";
  for (std::size_t i = 0; i < params.size(); ++i)
    s += (i ? ", " : "") + std::string(PlatformValue::TypeName(params[i]));
  return s + ")";
}

}  // namespace

// Setting a field again replaces its value, whereas adding a method again adds one more overload.
PlatformClassDef& PlatformClassDef::StaticField(const std::string& field, PlatformValue value) {
  fields_[field] = std::move(value);
  return *this;
}

PlatformClassDef& PlatformClassDef::StaticMethod(const std::string& method,
                                                 std::vector<PlatformType> params,
                                                 PlatformMethod body) {
  statics_[method].push_back({std::move(params), std::move(body)});
  return *this;
}

PlatformClassDef& PlatformClassDef::Method(const std::string& method,
                                           std::vector<PlatformType> params, PlatformMethod body) {
  methods_[method].push_back({std::move(params), std::move(body)});
  return *this;
}

PlatformClassDef& PlatformClassDef::Constructor(std::vector<PlatformType> params,
                                                PlatformMethod body) {
  constructors_.push_back({std::move(params), std::move(body)});
  return *this;
}

// The pointer leads to the stored value itself, so a write through it changes the field. Adding
// other fields leaves it valid, as map nodes do not move.
PlatformValue* PlatformClassDef::FindField(std::string_view field) {
  auto it = fields_.find(field);
  return it == fields_.end() ? nullptr : &it->second;
}

const PlatformClassDef::Overload* PlatformClassDef::Find(const Table& table,
                                                         std::string_view method,
                                                         std::span<const PlatformValue> args) {
  auto it = table.find(method);
  if (it == table.end()) return nullptr;
  // With overloads (String) and (int[]), a single null fits both and the one registered first is
  // taken.
  for (const Overload& o : it->second)
    if (Fits(o.params, args)) return &o;
  return nullptr;
}

const PlatformClassDef::Overload* PlatformClassDef::FindStatic(
    std::string_view method, std::span<const PlatformValue> args) const {
  return Find(statics_, method, args);
}

const PlatformClassDef::Overload* PlatformClassDef::FindMethod(
    std::string_view method, std::span<const PlatformValue> args) const {
  return Find(methods_, method, args);
}

const PlatformClassDef::Overload* PlatformClassDef::FindConstructor(
    std::span<const PlatformValue> args) const {
  for (const Overload& o : constructors_)
    if (Fits(o.params, args)) return &o;
  return nullptr;
}

std::string PlatformClassDef::Signatures(std::string_view method, bool isStatic) const {
  const Table& table = isStatic ? statics_ : methods_;
  auto it = table.find(method);
  if (it == table.end()) return "nothing of that name";
  std::string s;
  for (const Overload& o : it->second) s += (s.empty() ? "" : ", ") + Signature(method, o.params);
  return s;
}

}  // namespace dd
