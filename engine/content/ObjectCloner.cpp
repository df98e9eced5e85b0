/*
 * Deep-copies an object tree in two passes. The first creates the objects and components and
 * records each original with its copy; these pairs then fill a hash table. The second copies field
 * values and looks up references in that table, so those inside the tree lead to the copies and
 * others keep their target. The passes cannot be merged, since a reference may lead to something
 * created later than its holder. Working buffers stay with the thread and pass from one cloner to
 * the next.
 */
#include "engine/content/ObjectCloner.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {

namespace {
// Flattens a field list so that those of source and copy can be walked side by side by index.
// Names are dropped: both lists come from the same visit function.
class Collector final : public FieldVisitor {
 public:
  explicit Collector(std::vector<FieldRef>& out) : out_(out) {}
  void Visit(const char*, const FieldRef& field) override { out_.push_back(field); }

 private:
  std::vector<FieldRef>& out_;
};
}  // namespace

// The idle scratch of this thread, so no lock is needed. Null before the first cloner ends and
// while a cloner holds it.
std::unique_ptr<ObjectCloner::Scratch>& ObjectCloner::Spare() {
  thread_local std::unique_ptr<Scratch> spare;
  return spare;
}

ObjectCloner::ObjectCloner() : s_(std::move(Spare())) {
  // A cloner made while another works on this thread starts with its own.
  if (!s_) s_ = std::make_unique<Scratch>();
}

// Empties the buffers but leaves the type cache filled. When cloners overlap, the first to end
// gives its scratch back, and that of the other is freed.
ObjectCloner::~ObjectCloner() {
  s_->map.clear();
  s_->table.clear();
  s_->components.clear();
  for (auto& list : s_->lists) list.clear();
  if (!Spare()) Spare() = std::move(s_);
}

SceneObject* ObjectCloner::Clone(const SceneObject& original, SceneObject* parent) {
  s_->map.clear();
  s_->table.clear();
  s_->components.clear();
  SceneObject* copy = CreateTree(original, parent);
  BuildTable();
  // A copy without a parent is a root, where local and world space coincide, so it takes the
  // original's world position and rotation to appear in the same place. The scale stays the local
  // one set by CreateTree.
  if (!parent) {
    copy->transform().SetLocalPosition(original.transform().position());
    copy->transform().SetLocalRotation(original.transform().rotation());
  }
  for (auto& [src, dst] : s_->components) CopyComponent(*src, *dst);
  return copy;
}

// Keeps the top 64 - shift bits, so the result is below the table size only while BuildTable
// changes size and shift together: 8 slots go with 61, 16 with 60.
std::size_t ObjectCloner::Slot(const Object* key) const {
  // Fibonacci hashing: the high bits of the product spread addresses that differ only low down.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> s_->shift);
}

void ObjectCloner::BuildTable() {
  // Grows to a power of two, which the mask needs, with at least two slots per entry: 5 entries
  // need 10, so 16 slots and shift 60. The free slots are what ends a failed probe in CopyOf.
  std::size_t size = 8;
  unsigned shift = 61;
  while (size < 2 * s_->map.size()) {
    size *= 2;
    --shift;
  }
  auto& table = s_->table;
  table.assign(size, {nullptr, nullptr});
  s_->shift = shift;
  const std::size_t mask = size - 1;
  for (const auto& entry : s_->map) {
    std::size_t i = Slot(entry.first);
    while (table[i].first && table[i].first != entry.first) i = (i + 1) & mask;
    table[i] = entry;
  }
}

// Follows the same probe order as BuildTable. Null for anything that was not copied by the latest
// Clone, and before the first one.
Object* ObjectCloner::CopyOf(const Object* original) const {
  const auto& table = s_->table;
  if (!original || table.empty()) return nullptr;
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = Slot(original);; i = (i + 1) & mask) {
    if (table[i].first == original) return table[i].second;
    if (!table[i].first) return nullptr;
  }
}

const void* ObjectCloner::TypeOf(const Component& c) {
  const char* name = c.TypeName();
  // This cache outlives the cloner with its scratch, so later copies can skip the registry for
  // types already found.
  for (const auto& [n, info] : s_->types)
    if (n == name) return info;
  const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(name);
  // Only found types are kept: one registered later is then found by its next copy.
  if (info) s_->types.emplace_back(name, info);
  return info;
}

// Creates this object before its children, which need it as their parent. Component fields are
// left as the new component has them until CopyComponent runs.
SceneObject* ObjectCloner::CreateTree(const SceneObject& src, SceneObject* parent) {
  SceneObject* dst = src.world().CreateObject(src.name, parent);
  s_->map.emplace_back(&src, dst);
  dst->tag = src.tag;
  dst->layer = src.layer;
  const Transform& st = src.transform();
  dst->transform().SetLocalPosition(st.localPosition());
  dst->transform().SetLocalRotation(st.localRotation());
  dst->transform().SetLocalScale(st.localScale());
  if (!src.activeSelf()) dst->SetActive(false);
  dst->ReserveComponents(src.components().size());
  dst->ReserveChildren(src.children().size());
  for (const auto& c : src.components()) {
    if (!c->IsAlive()) continue;
    const auto* info = static_cast<const TypeRegistry::TypeInfo*>(TypeOf(*c));
    // A component that cannot be created is left out and the rest of the tree is still copied.
    // References to it find no copy in Mapped and stay on the original.
    if (!info || !info->add) {
      LogError("content: cannot copy {} on '{}': the type is not registered", c->TypeName(), src.Path());
      continue;
    }
    Component* copy = info->add(*dst);
    if (!c->enabled()) copy->SetEnabled(false);
    s_->map.emplace_back(c.get(), copy);
    s_->components.emplace_back(c.get(), copy);
  }
  for (SceneObject* child : src.children())
    if (!child->destroyed()) CreateTree(*child, dst);
  return dst;
}

// A copied button's reference to its own label becomes the copied label, while one to a camera
// outside the tree is kept. The downcast holds because the table pairs objects with objects and a
// component with one made for its own type.
template <class T>
T* ObjectCloner::Mapped(T* p) const {
  if (!p) return nullptr;
  Object* copy = CopyOf(p);
  return copy ? static_cast<T*>(copy) : p;
}

void ObjectCloner::CopyComponent(Component& src, Component& dst) {
  CopyList(&src, &dst, [](void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); });
}

void ObjectCloner::CopyList(void* src, void* dst, void (*visit)(void*, FieldVisitor&)) {
  auto& lists = s_->lists;
  // Each nesting depth has its own pair of lists: a component uses 0 and 1, a record inside it 2
  // and 3. Sharing one pair would overwrite the lists the outer call is still walking.
  if (lists.size() < 2 * (depth_ + 1)) lists.resize(2 * (depth_ + 1));
  const std::size_t a = 2 * depth_, b = a + 1;
  lists[a].clear();
  lists[b].clear();
  {
    Collector ca(lists[a]), cb(lists[b]);
    visit(src, ca);
    visit(dst, cb);
  }
  DD_ASSERT(lists[a].size() == lists[b].size(), "a field list differs between two objects of one type");
  ++depth_;
  // Indexed, not by reference: a nested record may grow the lists.
  for (std::size_t i = 0; i < lists[a].size(); ++i) CopyField(lists[a][i], lists[b][i]);
  --depth_;
}

void ObjectCloner::CopyField(const FieldRef& s, const FieldRef& d) {
  DD_ASSERT(s.kind == d.kind, "field kinds differ between two objects of one type");
  switch (s.kind) {
    // Both kinds are accessed as int, so an enum field must have the storage of an int.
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
      // Names are kept and targets remapped, so a button copied along with its panel calls the
      // handler on the copied panel.
      const auto& from = *static_cast<const HandlerList*>(s.ptr);
      auto& to = *static_cast<HandlerList*>(d.ptr);
      to.entries.clear();
      for (const HandlerEntry& e : from.entries) to.entries.push_back({e.name, Ref<SceneObject>(Mapped(e.target.get()))});
      break;
    }
    case FieldKind::Record: CopyList(s.ptr, d.ptr, s.record->visit); break;
    case FieldKind::Array: {
      // Lists of object references (a renderer's bones) are most of a doll's fields: copied as
      // the vectors they are, each element as an object reference would be.
      if (s.array == &ArrayMetaFor<Ref<SceneObject>>::Get() && d.array == s.array) {
        // The address of the array meta identifies the element type, which is what makes these
        // casts to a vector valid.
        const auto& from = *static_cast<const std::vector<Ref<SceneObject>>*>(s.ptr);
        auto& to = *static_cast<std::vector<Ref<SceneObject>>*>(d.ptr);
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) to[i] = Mapped(from[i].get());
        break;
      }
      const std::size_t n = s.array->size(s.ptr);
      // Brings the copy to the source's length before the elements are paired: if the new
      // component starts with 3 entries and the source has 1, the copy ends with 1. Elements that
      // are records or arrays recurse through CopyField.
      d.array->resize(d.ptr, n);
      for (std::size_t i = 0; i < n; ++i) CopyField(s.array->element(s.ptr, i), d.array->element(d.ptr, i));
      break;
    }
  }
}

}  // namespace dd
