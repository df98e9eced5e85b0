#include "engine/content/ObjectCloner.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {

namespace {
class Collector final : public FieldVisitor {
 public:
  explicit Collector(std::vector<FieldRef>& out) : out_(out) {}
  void Visit(const char*, const FieldRef& field) override { out_.push_back(field); }

 private:
  std::vector<FieldRef>& out_;
};
}  // namespace

SceneObject* ObjectCloner::Clone(const SceneObject& original, SceneObject* parent) {
  map_.clear();
  components_.clear();
  SceneObject* copy = CreateTree(original, parent);
  if (!parent) {
    copy->transform().SetLocalPosition(original.transform().position());
    copy->transform().SetLocalRotation(original.transform().rotation());
  }
  for (auto& [src, dst] : components_) CopyComponent(*src, *dst);
  return copy;
}

Object* ObjectCloner::CopyOf(const Object* original) const {
  auto it = map_.find(original);
  return it == map_.end() ? nullptr : it->second;
}

SceneObject* ObjectCloner::CreateTree(const SceneObject& src, SceneObject* parent) {
  SceneObject* dst = src.world().CreateObject(src.name, parent);
  map_.emplace(&src, dst);
  dst->tag = src.tag;
  dst->layer = src.layer;
  const Transform& st = src.transform();
  dst->transform().SetLocalPosition(st.localPosition());
  dst->transform().SetLocalRotation(st.localRotation());
  dst->transform().SetLocalScale(st.localScale());
  if (!src.activeSelf()) dst->SetActive(false);
  for (const auto& c : src.components()) {
    if (!c->IsAlive()) continue;
    const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(c->TypeName());
    if (!info || !info->add) {
      LogError("content: cannot copy {} on '{}': the type is not registered", c->TypeName(), src.Path());
      continue;
    }
    Component* copy = info->add(*dst);
    if (!c->enabled()) copy->SetEnabled(false);
    map_.emplace(c.get(), copy);
    components_.emplace_back(c.get(), copy);
  }
  for (SceneObject* child : src.children())
    if (!child->destroyed()) CreateTree(*child, dst);
  return dst;
}

template <class T>
T* ObjectCloner::Mapped(T* p) const {
  if (!p) return nullptr;
  auto it = map_.find(p);
  return it == map_.end() ? p : static_cast<T*>(it->second);
}

void ObjectCloner::CopyComponent(Component& src, Component& dst) {
  CopyList(&src, &dst, [](void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); });
}

void ObjectCloner::CopyList(void* src, void* dst, void (*visit)(void*, FieldVisitor&)) {
  if (lists_.size() < 2 * (depth_ + 1)) lists_.resize(2 * (depth_ + 1));
  const std::size_t a = 2 * depth_, b = a + 1;
  lists_[a].clear();
  lists_[b].clear();
  {
    Collector ca(lists_[a]), cb(lists_[b]);
    visit(src, ca);
    visit(dst, cb);
  }
  DD_ASSERT(lists_[a].size() == lists_[b].size(), "a field list differs between two objects of one type");
  ++depth_;
  // Indexed, not by reference: a nested record may grow lists_.
  for (std::size_t i = 0; i < lists_[a].size(); ++i) CopyField(lists_[a][i], lists_[b][i]);
  --depth_;
}

void ObjectCloner::CopyField(const FieldRef& s, const FieldRef& d) {
  DD_ASSERT(s.kind == d.kind, "field kinds differ between two objects of one type");
  switch (s.kind) {
    case FieldKind::Int:
    case FieldKind::Enum: *static_cast<int*>(d.ptr) = *static_cast<const int*>(s.ptr); break;
    case FieldKind::Float: *static_cast<float*>(d.ptr) = *static_cast<const float*>(s.ptr); break;
    case FieldKind::Bool: *static_cast<bool*>(d.ptr) = *static_cast<const bool*>(s.ptr); break;
    case FieldKind::String: *static_cast<std::string*>(d.ptr) = *static_cast<const std::string*>(s.ptr); break;
    case FieldKind::Vec2: *static_cast<Vec2*>(d.ptr) = *static_cast<const Vec2*>(s.ptr); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(d.ptr) = *static_cast<const Vec3*>(s.ptr); break;
    case FieldKind::Vec4: *static_cast<Vec4*>(d.ptr) = *static_cast<const Vec4*>(s.ptr); break;
    case FieldKind::Quat: *static_cast<Quat*>(d.ptr) = *static_cast<const Quat*>(s.ptr); break;
    case FieldKind::Color: *static_cast<Color*>(d.ptr) = *static_cast<const Color*>(s.ptr); break;
    case FieldKind::Curve:
      *static_cast<AnimationCurve*>(d.ptr) = *static_cast<const AnimationCurve*>(s.ptr);
      break;
    case FieldKind::ObjectRef: {
      SceneObject* target = static_cast<const Ref<SceneObject>*>(s.ptr)->get();
      *static_cast<Ref<SceneObject>*>(d.ptr) = Mapped(target);
      break;
    }
    case FieldKind::ComponentRef: {
      Component* target = s.compRef->get(s.ptr);
      d.compRef->set(d.ptr, Mapped(target));
      break;
    }
    case FieldKind::Asset: {
      const auto* from = static_cast<const AssetSlot*>(s.ptr);
      auto* to = static_cast<AssetSlot*>(d.ptr);
      to->path = from->path;
      to->data = from->data;
      break;
    }
    case FieldKind::Handlers: {
      const auto& from = *static_cast<const HandlerList*>(s.ptr);
      auto& to = *static_cast<HandlerList*>(d.ptr);
      to.entries.clear();
      for (const HandlerEntry& e : from.entries) to.entries.push_back({e.name, Ref<SceneObject>(Mapped(e.target.get()))});
      break;
    }
    case FieldKind::Record: CopyList(s.ptr, d.ptr, s.record->visit); break;
    case FieldKind::Array: {
      const std::size_t n = s.array->size(s.ptr);
      d.array->resize(d.ptr, n);
      for (std::size_t i = 0; i < n; ++i) CopyField(s.array->element(s.ptr, i), d.array->element(d.ptr, i));
      break;
    }
  }
}

}  // namespace dd
