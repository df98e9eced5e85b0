/*
 * Works out a scene node's effective active state, takes ownership of its components and finds
 * nodes and components by name. Changes that affect what runs are handed to the World. Destroyed
 * entries can still be in the lists, so the lookups skip them.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/World.h"

namespace dd {

SceneObject::SceneObject(World& world, std::string n)
    : name(std::move(n)), world_(world), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return !destroyed_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent the effective state has not changed, so only the flag is stored.
  if (parentActive) world_.Sync(*this);
}

Component* SceneObject::AddComponentRaw(std::unique_ptr<Component> c, std::uint32_t hooks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->hooks_ = hooks;
  components_.push_back(std::move(c));
  world_.StructureChanged();
  if (!building_ && activeInHierarchy()) {
    world_.CreateComponent(*raw);
    // Creation can run the component's own code, which may destroy, disable or already start it,
    // or deactivate this object, so everything is tested again.
    if (raw->IsAlive() && raw->enabled_ && activeInHierarchy() && !raw->running_)
      world_.StartRunning(*raw);
  }
  return raw;
}

Component* SceneObject::GetComponentByName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && typeName == c->TypeName()) return c.get();
  return nullptr;
}

// An empty path gives this object. The first live child with a matching name is taken with no
// going back: for "Body/Head" with two children named "Body", only the first is searched.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* ch : cur->children_)
      if (!ch->destroyed_ && ch->name == part) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
  if (!parent_) return name;
  return parent_->Path() + "/" + name;
}

}  // namespace dd
