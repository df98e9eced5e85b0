#pragma once
// A node of the scene: name, tag, layer, active flag, transform, components and children.
// Objects are created and destroyed through the World, which owns them.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace dd {

class World;

class SceneObject final : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  [[nodiscard]] World& world() const { return world_; }
  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const;
  // Activating creates and enables the components of every newly active object below; deactivating
  // disables them and ends every timed sequence they own.
  void SetActive(bool active);
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

  // ---- components ----
  // A component added disabled is created (OnCreate) but does not run until enabled: what an
  // event will switch on is made at set-up, not in the frame of the event.
  template <class T>
  T* AddComponent(bool enabled = true);
  Component* AddComponentRaw(std::unique_ptr<Component> c, std::uint32_t hooks);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  [[nodiscard]] Component* GetComponentByName(std::string_view typeName) const;
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Room for `n` components (or children) in all: builders that know the count ask once instead
  // of the list growing one component at a time.
  void ReserveComponents(std::size_t n) { components_.reserve(n); }
  void ReserveChildren(std::size_t n) { children_.reserve(n); }

  // ---- hierarchy ----
  [[nodiscard]] SceneObject* parent() const { return parent_; }
  [[nodiscard]] const std::vector<SceneObject*>& children() const { return children_; }
  // Child by path relative to this object ("Body/Head"), inactive ones included.
  [[nodiscard]] SceneObject* Find(std::string_view path) const;
  // Path from the root ("Canvas/GamePlay/CashText").
  [[nodiscard]] std::string Path() const;

  // Kept across scene loads (only meaningful on a root object).
  bool keepAcrossLoads = false;
  [[nodiscard]] bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  World& world_;
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool building_ = false;  // being built from content: hooks wait until the build ends
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- template definitions --------------------------------------------------------------------

template <class T>
T* SceneObject::AddComponent(bool enabled) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>();
  T* raw = c.get();
  raw->enabled_ = enabled;
  AddComponentRaw(std::move(c), HooksOf<T>());
  return raw;
}

namespace detail {
// The component as a T, or null. Nothing derives from a final type, so an exact type match is
// the whole test: the interface asks for its canvases up every parent chain many times a frame,
// where a full dynamic_cast was most of the cost. The engine and the game are linked into one
// executable, where each type's name has one address, so the names' addresses settle it; the
// type_info comparison would compare the names' texts for every component of another type.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<std::remove_cv_t<T>>)
    return typeid(*c).name() == typeid(std::remove_cv_t<T>).name() ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = detail::ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneObject* ch : children_) {
    if (!includeInactive && !ch->activeSelf_) continue;
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents<T>(out);
  for (SceneObject* ch : children_) {
    if (!includeInactive && !ch->activeSelf_) continue;
    ch->GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

inline Transform& Component::transform() const { return object_->transform(); }

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
const ComponentRefMeta& ComponentRefMetaFor<T>::Get() {
  static const ComponentRefMeta meta{
      T::kTypeName,
      [](void* r) -> Component* { return static_cast<Ref<T>*>(r)->get(); },
      [](void* r, Component* c) -> bool {
        if (!c) {
          static_cast<Ref<T>*>(r)->Reset();
          return true;
        }
        T* t = detail::ComponentAs<T>(c);
        if (!t) return false;
        *static_cast<Ref<T>*>(r) = Ref<T>(t);
        return true;
      },
      [](SceneObject& o) -> Component* { return o.GetComponent<T>(); }};
  return meta;
}

}  // namespace dd
