/*
 * Turns reflected fields back into the JSON forms that FieldReader accepts. Write picks the form
 * by field kind and calls itself for array elements; records go through WriteFields, whose visitor
 * calls Write again for each declared field, so nested data is handled by recursion. Component
 * entries use the same visitor after their type and enabled keys. References are written as paths
 * from the writer's scope, so the result has to be read under a matching scope to find the same
 * objects.
 */
#include "engine/content/FieldWriter.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

namespace {

// Reads `n` floats in a row from `f`. The vector cases pass the address of `x`, so they rely on x,
// y, z and w lying next to each other in that order.
Json Floats(const float* f, std::size_t n) {
  Json a = Json::array();
  for (std::size_t i = 0; i < n; ++i) a.push_back(FloatJson(f[i]));
  return a;
}

// Holds references only, so the writer and `out` must outlive the visit. A name visited twice
// keeps the later value.
class ObjectFiller final : public FieldVisitor {
 public:
  ObjectFiller(const FieldWriter& w, Json& out) : w_(w), out_(out) {}
  void Visit(const char* name, const FieldRef& field) override { out_[name] = w_.Write(field); }

 private:
  const FieldWriter& w_;
  Json& out_;
};

}  // namespace

Json FieldWriter::WriteFields(void* target, void (*visit)(void*, FieldVisitor&)) const {
  Json out = Json::object();
  ObjectFiller filler(*this, out);
  visit(target, filler);
  return out;
}

Json FieldWriter::WriteComponent(Component& c) const {
  Json out = Json::object();
  out["type"] = c.TypeName();
  // Written only when disabled, so a missing key stands for enabled. Fields go into this same
  // object afterwards, so one named "type" or "enabled" would replace the key set here.
  if (!c.enabled()) out["enabled"] = false;
  ObjectFiller filler(*this, out);
  c.Fields(filler);
  return out;
}

Json FieldWriter::WriteObjectRef(const SceneObject* target) const {
  if (!target || !target->IsAlive()) return Json(nullptr);
  Json out = Json::object();
  out["ref"] = scope_.PathOf(*target);
  return out;
}

Json FieldWriter::WriteComponentRef(const Component* target) const {
  if (!target || !target->IsAlive()) return Json(nullptr);
  const SceneObject& obj = target->gameObject();
  Json out = WriteObjectRef(&obj);
  // The index counts the components before it that the reader would also take for this type.
  const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(target->TypeName());
  // With three live BoxColliders on the object and the last as target, the loop counts two and
  // writes "index": 2. Dead components are passed over, and a derived type counts where isA
  // accepts it.
  int index = 0;
  for (const auto& c : obj.components()) {
    if (c.get() == target) break;
    if (!c->IsAlive()) continue;
    if (info ? info->isA(*c) : std::string_view(c->TypeName()) == target->TypeName()) ++index;
  }
  out["component"] = target->TypeName();
  if (index > 0) out["index"] = index;
  return out;
}

Json FieldWriter::Write(const FieldRef& f) const {
  switch (f.kind) {
    case FieldKind::Int: return Json(*static_cast<const int*>(f.ptr));
    case FieldKind::Float: return FloatJson(*static_cast<const float*>(f.ptr));
    case FieldKind::Bool: return Json(*static_cast<const bool*>(f.ptr));
    case FieldKind::String: return Json(*static_cast<const std::string*>(f.ptr));
    case FieldKind::Vec2: return Floats(&static_cast<const Vec2*>(f.ptr)->x, 2);
    case FieldKind::Vec3: return Floats(&static_cast<const Vec3*>(f.ptr)->x, 3);
    case FieldKind::Vec4: return Floats(&static_cast<const Vec4*>(f.ptr)->x, 4);
    case FieldKind::Quat: {
      const Quat& q = *static_cast<const Quat*>(f.ptr);
      // All four components are written, since a list of three would be read back as euler
      // degrees.
      const float v[4] = {q.x, q.y, q.z, q.w};
      return Floats(v, 4);
    }
    case FieldKind::Color: {
      const Color& c = *static_cast<const Color*>(f.ptr);
      const float v[4] = {c.r, c.g, c.b, c.a};
      return Floats(v, 4);
    }
    case FieldKind::Curve: {
      Json keys = Json::array();
      for (const Keyframe& k : static_cast<const AnimationCurve*>(f.ptr)->keys()) {
        const float v[4] = {k.time, k.value, k.inTangent, k.outTangent};
        keys.push_back(Floats(v, 4));
      }
      return keys;
    }
    case FieldKind::Enum: {
      const int v = *static_cast<const int*>(f.ptr);
      // A value with no name in the enum is kept as its number.
      if (const std::string* name = f.enumMeta->NameOf(v)) return Json(*name);
      return Json(v);
    }
    case FieldKind::ObjectRef: return WriteObjectRef(static_cast<const Ref<SceneObject>*>(f.ptr)->get());
    case FieldKind::ComponentRef: {
      const Component* c = f.compRef->get(f.ptr);
      if (!c) return Json(nullptr);
      // The short form names only the object; it reads back as the first fitting component there.
      if (f.compRef->findOn(c->gameObject()) == c) return WriteObjectRef(&c->gameObject());
      return WriteComponentRef(c);
    }
    case FieldKind::Asset: {
      const auto* slot = static_cast<const AssetSlot*>(f.ptr);
      return slot->path.empty() ? Json(nullptr) : Json(slot->path);
    }
    case FieldKind::Handlers: {
      Json list = Json::array();
      for (const HandlerEntry& e : static_cast<const HandlerList*>(f.ptr)->entries) {
        if (!e.target) {
          list.push_back(e.name);
          continue;
        }
        Json entry = Json::object();
        entry["handler"] = e.name;
        entry["target"] = WriteObjectRef(e.target.get());
        list.push_back(std::move(entry));
      }
      return list;
    }
    case FieldKind::Record: return WriteFields(f.ptr, f.record->visit);
    case FieldKind::Array: {
      Json list = Json::array();
      const std::size_t n = f.array->size(f.ptr);
      for (std::size_t i = 0; i < n; ++i) list.push_back(Write(f.array->element(f.ptr, i)));
      return list;
    }
  }
  return Json(nullptr);
}

}  // namespace dd
