#include "engine/device/PlatformBridge.h"

#include <fmt/format.h>

#include <algorithm>

namespace dd {

namespace {

std::string ArgKinds(std::span<const PlatformValue> args) {
  std::string s;
  for (std::size_t i = 0; i < args.size(); ++i)
    s += (i ? ", " : "") + std::string(PlatformValue::TypeName(args[i].type()));
  return s;
}

}  // namespace

PlatformClassDef& PlatformBridge::DefineClass(const std::string& name) {
  auto& slot = classes_[name];
  slot = std::make_unique<PlatformClassDef>(name);
  return *slot;
}

bool PlatformBridge::HasClass(std::string_view name) const {
  return classes_.find(name) != classes_.end();
}

PlatformClassDef* PlatformBridge::Lookup(std::string_view name) {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

std::size_t PlatformBridge::Record(PlatformCallKind kind, std::string_view className,
                                   std::string_view member, std::span<const PlatformValue> args) {
  if (calls_.size() >= kMaxLoggedCalls)
    calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxLoggedCalls / 2));
  calls_.push_back(
      {kind, std::string(className), std::string(member), {args.begin(), args.end()}, {}});
  return calls_.size() - 1;
}

void PlatformBridge::Fail(std::size_t entry, const std::string& error) {
  if (entry < calls_.size()) calls_[entry].error = error;
  throw PlatformError(error);
}

int PlatformBridge::CountCalls(std::string_view member) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const PlatformCall& c) {
    return c.member == member && c.error.empty();
  }));
}

PlatformObject PlatformBridge::MakeObject(const std::string& className) {
  auto instance = std::make_shared<PlatformInstance>();
  instance->className = className;
  instance->id = nextId_++;
  return PlatformObject(this, std::move(instance));
}

PlatformObject PlatformBridge::New(std::string_view className,
                                   std::initializer_list<PlatformValue> args) {
  return New(className, std::span<const PlatformValue>(args.begin(), args.size()));
}

PlatformObject PlatformBridge::New(std::string_view className,
                                   std::span<const PlatformValue> args) {
  const std::size_t entry = Record(PlatformCallKind::NewObject, className, {}, args);
  PlatformClassDef* def = Lookup(className);
  if (!def) Fail(entry, fmt::format("no platform class '{}'", className));
  const PlatformClassDef::Overload* ctor = def->FindConstructor(args);
  if (!ctor)
    Fail(entry, fmt::format("no constructor {}({}) in {}", className, ArgKinds(args), className));
  PlatformObject obj = MakeObject(def->name());
  try {
    ctor->body(obj, args);
  } catch (const std::exception& e) {
    Fail(entry, e.what());
  }
  return obj;
}

PlatformValue PlatformBridge::Invoke(PlatformCallKind kind, PlatformClassDef* def,
                                     const PlatformObject* self, std::string_view member,
                                     std::span<const PlatformValue> args) {
  const bool isStatic = kind == PlatformCallKind::CallStatic;
  const std::string& className =
      def ? def->name() : (self && !self->isNull() ? self->className() : std::string());
  const std::size_t entry = Record(kind, className, member, args);
  if (!isStatic && (!self || self->isNull()))
    Fail(entry, fmt::format("called {}() on a null platform object", member));
  if (!def) Fail(entry, fmt::format("no platform class '{}'", className));
  const PlatformClassDef::Overload* o =
      isStatic ? def->FindStatic(member, args) : def->FindMethod(member, args);
  if (!o)
    Fail(entry,
         fmt::format("no {}method {}({}) in {}; it has {}", isStatic ? "static " : "", member,
                     ArgKinds(args), def->name(), def->Signatures(member, isStatic)));
  PlatformObject target = self ? *self : PlatformObject();
  try {
    return o->body(target, args);
  } catch (const std::exception& e) {
    Fail(entry, e.what());
  }
}

}  // namespace dd
