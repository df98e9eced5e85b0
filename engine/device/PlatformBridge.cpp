/*
 * Runs calls made by name against the defined platform classes and keeps a log of them. New and
 * Invoke first record an entry, then find the class and the overload that fits the arguments, then
 * run its body; a failure writes its text into the entry and throws PlatformError. Log entries
 * circulate between calls_ and spare_, so their strings and argument lists can be reused.
 */
#include "engine/device/PlatformBridge.h"

#include <fmt/format.h>

#include <algorithm>

namespace dd {

namespace {

// Lists the argument types for error messages, separated by commas; no arguments give an empty
// string.
std::string ArgKinds(std::span<const PlatformValue> args) {
  std::string s;
  for (std::size_t i = 0; i < args.size(); ++i)
    s += (i ? ", " : "") + std::string(PlatformValue::TypeName(args[i].type()));
  return s;
}

}  // namespace

// Redefining a class destroys its previous definition, so references returned earlier and
// PlatformClass handles made before it must not be used again.
PlatformClassDef& PlatformBridge::DefineClass(const std::string& name) {
  auto& slot = classes_[name];
  slot = std::make_unique<PlatformClassDef>(name);
  return *slot;
}

bool PlatformBridge::HasClass(std::string_view name) const {
  return classes_.find(name) != classes_.end();
}

// The map's transparent comparator lets a string_view be looked up without building a std::string.
PlatformClassDef* PlatformBridge::Lookup(std::string_view name) {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

PlatformBridge::PlatformBridge() {
  // Every entry the log can hold is made here, once: names of platform classes and members are
  // short, and a call passes a few arguments.
  constexpr std::size_t kNameRoom = 48, kArgRoom = 4;
  calls_.reserve(kMaxLoggedCalls);
  spare_.resize(kMaxLoggedCalls);
  for (PlatformCall& c : spare_) {
    c.className.reserve(kNameRoom);
    c.member.reserve(kNameRoom);
    c.args.reserve(kArgRoom);
  }
}

void PlatformBridge::ClearCalls() {
  // Moving the entries back, instead of just clearing the log, keeps their reserved room for later
  // calls.
  for (PlatformCall& c : calls_) spare_.push_back(std::move(c));
  calls_.clear();
}

std::size_t PlatformBridge::Record(PlatformCallKind kind, std::string_view className,
                                   std::string_view member, std::span<const PlatformValue> args) {
  // A full log drops its oldest half at once: at 2000 entries the first 1000 go to spare_, and the
  // new call lands at index 1000. The costly shift thus happens once per 1000 calls, not on each
  // one.
  if (calls_.size() >= kMaxLoggedCalls) {
    const auto dropped = static_cast<std::ptrdiff_t>(kMaxLoggedCalls / 2);
    for (auto it = calls_.begin(); it != calls_.begin() + dropped; ++it) spare_.push_back(std::move(*it));
    calls_.erase(calls_.begin(), calls_.begin() + dropped);
  }
  if (spare_.empty()) spare_.emplace_back();
  PlatformCall& c = calls_.emplace_back(std::move(spare_.back()));
  spare_.pop_back();
  c.kind = kind;
  // assign writes into the room the recycled entry already has; assigning freshly built strings
  // would allocate.
  c.className.assign(className);
  c.member.assign(member);
  c.args.assign(args.begin(), args.end());
  // A reused entry may still carry an old failure, which would make CountCalls skip this call.
  c.error.clear();
  return calls_.size() - 1;
}

void PlatformBridge::Fail(std::size_t entry, const std::string& error) {
  if (entry < calls_.size()) calls_[entry].error = error;
  throw PlatformError(error);
}

// Counts only what is still in the log. A call whose body is still running has no error yet, so it
// is counted too.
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
  // The object exists before the constructor body runs, so the body can fill it in. If the body
  // throws, the object is not returned.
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
  // A view, not a copy: a conditional between a name and an empty string would copy the name.
  const std::string_view className =
      def ? std::string_view(def->name())
          : (self && !self->isNull() ? std::string_view(self->className()) : std::string_view());
  // Recorded ahead of the null and lookup checks, so that refused calls show up in the log as
  // well.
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
  // The body works on a local handle: a copy of the caller's, or a default one for a static call.
  PlatformObject target = self ? *self : PlatformObject();
  try {
    return o->body(target, args);
  } catch (const std::exception& e) {
    // Callers see one error type whatever the body threw from std::exception. When a nested bridge
    // call fails, its message is passed on and recorded for this outer call too.
    Fail(entry, e.what());
  }
}

}  // namespace dd
