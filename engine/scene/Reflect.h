#pragma once
// Field lists: every component and nested record declares its fields once, with a visitor
// (`f("ForwordSpeed", ForwordSpeed)`). The same list drives JSON loading, cloning, validation and
// inspection by path; each of those is a FieldVisitor.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace dd {

class SceneObject;
class Component;
class FieldVisitor;

// ---- enumerations --------------------------------------------------------------------------

struct EnumMeta {
  std::vector<std::string> names;
  std::vector<int> values;
  [[nodiscard]] const std::string* NameOf(int v) const;
  [[nodiscard]] bool ValueOf(std::string_view name, int& out) const;
};
// Parses "A, B = 4, C" into names and values (C is 5).
EnumMeta ParseEnumMeta(const char* text);

// Declares an enumeration whose member names double as vocabulary (stored keys, event names):
// DD_ENUM(PlayerType, Girl, Boy, Baby). EnumName(PlayerType::Boy) == "Boy".
#define DD_ENUM(Name, ...)                                                   \
  enum class Name : int { __VA_ARGS__ };                                     \
  inline const ::dd::EnumMeta& EnumMetaOf(Name) {                            \
    static const ::dd::EnumMeta meta = ::dd::ParseEnumMeta(#__VA_ARGS__);    \
    return meta;                                                             \
  }

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumMetaOf(e) } -> std::same_as<const EnumMeta&>;
};

template <ReflectedEnum E>
const std::string& EnumName(E e) {
  static const std::string unknown = "?";
  const std::string* n = EnumMetaOf(E{}).NameOf(static_cast<int>(e));
  return n ? *n : unknown;
}
template <ReflectedEnum E>
bool EnumFromName(std::string_view name, E& out) {
  int v = 0;
  if (!EnumMetaOf(E{}).ValueOf(name, v)) return false;
  out = static_cast<E>(v);
  return true;
}

// ---- assets ----------------------------------------------------------------------------------

// A resource by path under content/ (a mesh recipe, a controller, a data asset). The content
// module registers a loader per asset type; `get()` loads on first use and shares one instance
// per path.
struct AssetMeta {
  const char* typeName;
  std::shared_ptr<void> (*load)(const std::string& path);
};

class AssetSlot {
 public:
  std::string path;
  // The loaded data, shared by every slot naming the same path.
  mutable std::shared_ptr<void> data;
  [[nodiscard]] bool empty() const { return path.empty(); }
};

// Loader registry for asset types, filled by the content module at start-up.
class AssetLoaders {
 public:
  using LoadFn = std::shared_ptr<void> (*)(const std::string& path);
  static void Register(const char* typeName, LoadFn fn);
  static LoadFn Find(const char* typeName);
};

template <class T>
class Asset : public AssetSlot {
 public:
  Asset() = default;
  explicit Asset(std::string p) { path = std::move(p); }
  explicit Asset(std::shared_ptr<T> ready, std::string p = {}) {
    path = std::move(p);
    data = std::move(ready);
  }
  // Loads on first use; null when the path is empty or the load failed (logged by the loader).
  T* get() const {
    if (!data && !path.empty()) {
      if (auto fn = AssetLoaders::Find(T::kAssetType)) data = fn(path);
    }
    return static_cast<T*>(data.get());
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Set(std::shared_ptr<T> p) { data = std::move(p); }
  [[nodiscard]] std::shared_ptr<T> shared() const {
    get();
    return std::static_pointer_cast<T>(data);
  }
};

// ---- handler lists ---------------------------------------------------------------------------

// Named handlers a button or event invokes: "ButtonsManager.BUTTON_Play". A target object may be
// given; without one the first live component of that type in the world is used.
struct HandlerEntry {
  std::string name;
  Ref<SceneObject> target;
};
struct HandlerList {
  std::vector<HandlerEntry> entries;
  [[nodiscard]] bool empty() const { return entries.empty(); }
};

// ---- the type-erased field reference the visitor receives -----------------------------------

enum class FieldKind {
  Int, Float, Bool, String, Vec2, Vec3, Vec4, Quat, Color, Curve, Enum,
  ObjectRef, ComponentRef, Asset, Handlers, Record, Array
};

struct ArrayMeta;
struct RecordMeta;
struct ComponentRefMeta;

struct FieldRef {
  FieldKind kind;
  void* ptr;
  const EnumMeta* enumMeta = nullptr;          // Enum: ptr is the int storage
  const ArrayMeta* array = nullptr;            // Array
  const RecordMeta* record = nullptr;          // Record
  const ComponentRefMeta* compRef = nullptr;   // ComponentRef: ptr is a Ref<T>
  const char* assetType = nullptr;             // Asset: ptr is an AssetSlot
};

struct ArrayMeta {
  std::size_t (*size)(void* vec);
  void (*resize)(void* vec, std::size_t n);
  FieldRef (*element)(void* vec, std::size_t i);
};

struct RecordMeta {
  const char* typeName;
  void (*visit)(void* rec, FieldVisitor& v);
};

struct ComponentRefMeta {
  const char* typeName;
  Component* (*get)(void* ref);
  // False when `c` is not of the referenced type.
  bool (*set)(void* ref, Component* c);
  // Finds a component of the referenced type on `obj` (the content format names an object).
  Component* (*findOn)(SceneObject& obj);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, const FieldRef& field) = 0;

  template <class T>
  void operator()(const char* name, T& value);
};

// ---- mapping C++ types to field kinds -------------------------------------------------------

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

template <class T>
FieldRef MakeFieldRef(T& value);

template <class T>
struct RecordMetaFor {
  static const RecordMeta& Get() {
    static const RecordMeta meta{typeid(T).name(),
                                 [](void* r, FieldVisitor& v) { static_cast<T*>(r)->Fields(v); }};
    return meta;
  }
};

template <class E>
struct ArrayMetaFor {
  static const ArrayMeta& Get() {
    static const ArrayMeta meta{
        [](void* v) { return static_cast<std::vector<E>*>(v)->size(); },
        [](void* v, std::size_t n) { static_cast<std::vector<E>*>(v)->resize(n); },
        [](void* v, std::size_t i) { return MakeFieldRef((*static_cast<std::vector<E>*>(v))[i]); }};
    return meta;
  }
};

template <class T>
struct ComponentRefMetaFor;  // defined in Component.h (needs the component type)

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<Asset<T>> : std::true_type {
  using Target = T;
};

template <class T>
FieldRef MakeFieldRef(T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, int>) return {FieldKind::Int, &value};
  else if constexpr (std::is_same_v<U, float>) return {FieldKind::Float, &value};
  else if constexpr (std::is_same_v<U, bool>) return {FieldKind::Bool, &value};
  else if constexpr (std::is_same_v<U, std::string>) return {FieldKind::String, &value};
  else if constexpr (std::is_same_v<U, Vec2>) return {FieldKind::Vec2, &value};
  else if constexpr (std::is_same_v<U, Vec3>) return {FieldKind::Vec3, &value};
  else if constexpr (std::is_same_v<U, Vec4>) return {FieldKind::Vec4, &value};
  else if constexpr (std::is_same_v<U, Quat>) return {FieldKind::Quat, &value};
  else if constexpr (std::is_same_v<U, Color>) return {FieldKind::Color, &value};
  else if constexpr (std::is_same_v<U, AnimationCurve>) return {FieldKind::Curve, &value};
  else if constexpr (std::is_same_v<U, HandlerList>) return {FieldKind::Handlers, &value};
  else if constexpr (ReflectedEnum<U>) {
    static_assert(sizeof(U) == sizeof(int));
    FieldRef r{FieldKind::Enum, &value};
    r.enumMeta = &EnumMetaOf(U{});
    return r;
  } else if constexpr (std::is_same_v<U, Ref<SceneObject>>) return {FieldKind::ObjectRef, &value};
  else if constexpr (IsRef<U>::value) {
    FieldRef r{FieldKind::ComponentRef, &value};
    r.compRef = &ComponentRefMetaFor<typename IsRef<U>::Target>::Get();
    return r;
  } else if constexpr (IsAsset<U>::value) {
    FieldRef r{FieldKind::Asset, static_cast<AssetSlot*>(&value)};
    r.assetType = IsAsset<U>::Target::kAssetType;
    return r;
  } else if constexpr (IsVector<U>::value) {
    FieldRef r{FieldKind::Array, &value};
    r.array = &ArrayMetaFor<typename IsVector<U>::Element>::Get();
    return r;
  } else if constexpr (HasFields<U>) {
    FieldRef r{FieldKind::Record, &value};
    r.record = &RecordMetaFor<U>::Get();
    return r;
  } else {
    static_assert(sizeof(U) == 0, "this type cannot be a reflected field");
  }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  Visit(name, MakeFieldRef(value));
}

}  // namespace dd
