/*
 * Resolves a dotted path to a place in a live world and reads or writes the value there. A walk
 * over the segments moves a cursor from a registered root or a root object through fields,
 * components, children and properties. Read and Write both start with a fresh walk and then branch
 * on what the cursor ended on. Field values leave through FieldWriter and come in through
 * FieldReader, with a scope that names the world. The table of registered roots is shared by all
 * callers under its own mutex; the world is used without a lock here.
 */
#include "engine/content/Inspector.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/content/FieldPath.h"
#include "engine/content/FieldReader.h"
#include "engine/content/FieldWriter.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

struct RootTable {
  std::mutex mutex;
  std::unordered_map<std::string, Inspector::RootFn> roots;
};
// Built on the first call, so a root can be registered during static initialization without
// depending on the order of initializers.
RootTable& Roots() {
  static RootTable t;
  return t;
}

// Step accepts these names last. A name added here also needs a branch in ReadProperty, which
// otherwise yields null, and one in Write, whose final branch would take it for the world
// position.
bool IsProperty(std::string_view s) {
  return s == "name" || s == "tag" || s == "layer" || s == "active" || s == "activeInHierarchy" ||
         s == "position" || s == "rotation" || s == "scale" || s == "worldPosition";
}

Json Vec3Json(const Vec3& v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }

// Where the walk stands: an object, a component, a field, or a property of an object.
struct Cursor {
  // Once First has succeeded, exactly one of object and component is set: a step that sets one
  // clears the other.
  SceneObject* object = nullptr;
  Component* component = nullptr;
  // Set beside component, which still points to the component the field was reached from.
  std::optional<FieldRef> field;
  std::string property;       // of `object`
  bool enabledFlag = false;   // "enabled" of `component`
  std::size_t length = 0;     // property "length" of an array
};

// Remembers the part of the path resolved so far, so that an error names the place where the walk
// stopped.
class Walker {
 public:
  explicit Walker(World& world) : world_(world) {}

  bool Walk(std::string_view path, Cursor& cur, std::string& error) {
    std::vector<std::string_view> segs;
    // "a.b." gives a and b, because the loop ends on an empty rest, while "a..b" keeps an empty
    // middle segment that is looked up like a name.
    while (!path.empty()) {
      const auto dot = path.find('.');
      segs.push_back(path.substr(0, dot));
      path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    if (segs.empty()) {
      error = "empty path";
      return false;
    }
    if (!First(segs[0], cur, error)) return false;
    walked_ = std::string(segs[0]);
    for (std::size_t i = 1; i < segs.size(); ++i) {
      if (!Step(segs[i], cur, error)) return false;
      walked_ += ".";
      walked_ += segs[i];
    }
    return true;
  }

 private:
  bool First(std::string_view name, Cursor& cur, std::string& error) {
    // Copied out so that it runs after the lock is released. A function that registers a root
    // itself would otherwise lock the mutex twice on one thread.
    Inspector::RootFn fn;
    {
      std::lock_guard lock(Roots().mutex);
      if (auto it = Roots().roots.find(std::string(name)); it != Roots().roots.end()) fn = it->second;
    }
    // A registered root hides a root object of the same name, even while it has no live instance:
    // the walk then fails instead of trying the world.
    if (fn) {
      cur.component = fn();
      if (!cur.component || !cur.component->IsAlive()) {
        error = fmt::format("'{}' has no live instance", name);
        return false;
      }
      return true;
    }
    for (SceneObject* r : world_.roots())
      if (!r->destroyed() && r->name == name) {
        cur.object = r;
        return true;
      }
    error = fmt::format("'{}' is neither a registered root nor a root object", name);
    return false;
  }

  bool Step(std::string_view seg, Cursor& cur, std::string& error) {
    if (!cur.property.empty() || cur.enabledFlag) {
      error = fmt::format("{} is a plain value; '{}' cannot follow it", walked_, seg);
      return false;
    }
    if (cur.field) {
      // A copy, because cur is reset below while f is still in use.
      const FieldRef f = *cur.field;
      if (f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef) {
        // The cursor restarts at the target and the same segment is tried again there. The fresh
        // cursor has no field, so the second call cannot come back here. A path that ends on a
        // reference is not followed, so Read and Write then deal with the reference itself.
        cur = Cursor{};
        if (f.kind == FieldKind::ObjectRef) cur.object = static_cast<Ref<SceneObject>*>(f.ptr)->get();
        else cur.component = f.compRef->get(f.ptr);
        if (!cur.object && !cur.component) {
          error = fmt::format("{} is null or destroyed", walked_);
          return false;
        }
        return Step(seg, cur, error);
      }
      // The field is dropped so that Read reports the number and Write refuses it, instead of
      // either handling the whole array.
      if (f.kind == FieldKind::Array && seg == "length") {
        cur.field.reset();
        cur.property = "length";
        cur.length = f.array->size(f.ptr);
        return true;
      }
      std::string why;
      cur.field = Descend(f, seg, &why);
      if (!cur.field) error = fmt::format("{}: {}", walked_, why);
      return cur.field.has_value();
    }
    if (cur.component) {
      // Fields come first, so a field that is itself called "enabled" hides the component's flag.
      if (auto f = FindField(*cur.component, seg)) {
        cur.field = f;
        return true;
      }
      if (seg == "enabled") {
        cur.enabledFlag = true;
        return true;
      }
      // Falls through to the object's lookups, so a path can go on from a component to a sibling
      // component, a child or a property such as tag.
      cur.object = &cur.component->gameObject();
      cur.component = nullptr;
    }
    SceneObject& o = *cur.object;
    // A component type hides a child of the same name, and a child hides a property: with a child
    // called "tag", the object's own tag cannot be reached by path.
    if (Component* c = FindComponentByType(o, seg)) {
      cur.component = c;
      cur.object = nullptr;
      return true;
    }
    for (SceneObject* ch : o.children())
      if (!ch->destroyed() && ch->name == seg) {
        cur.object = ch;
        return true;
      }
    if (IsProperty(seg)) {
      cur.property = std::string(seg);
      return true;
    }
    error = fmt::format("{} has no field, component, child or property '{}'", walked_, seg);
    return false;
  }

  World& world_;
  std::string walked_;
};

Json ReadProperty(const SceneObject& o, const std::string& p) {
  const Transform& t = o.transform();
  if (p == "name") return o.name;
  if (p == "tag") return o.tag;
  if (p == "layer") return o.layer;
  if (p == "active") return o.activeSelf();
  if (p == "activeInHierarchy") return o.activeInHierarchy();
  if (p == "position") return Vec3Json(t.localPosition());
  if (p == "rotation") return Vec3Json(t.localEulerAngles());
  if (p == "scale") return Vec3Json(t.localScale());
  if (p == "worldPosition") return Vec3Json(t.position());
  return nullptr;
}

// The value of a path that ends on an object. Children are listed by name alone, so the size does
// not grow with the depth of the tree. Dead components and destroyed children are left out.
Json Summary(const SceneObject& o) {
  Json out = Json::object();
  out["name"] = o.name;
  std::string path(1, '/');
  path += o.Path();
  out["path"] = path;
  out["active"] = o.activeSelf();
  Json comps = Json::array();
  for (const auto& c : o.components())
    if (c->IsAlive()) comps.push_back(c->TypeName());
  out["components"] = std::move(comps);
  Json children = Json::array();
  for (SceneObject* ch : o.children())
    if (!ch->destroyed()) children.push_back(ch->name);
  out["children"] = std::move(children);
  return out;
}

RefScope WorldScope(World& world) {
  RefScope s;
  s.world = &world;
  return s;
}

}  // namespace

// Registering a name again replaces its function.
void Inspector::RegisterRoot(std::string name, RootFn fn) {
  std::lock_guard lock(Roots().mutex);
  Roots().roots[std::move(name)] = std::move(fn);
}

void Inspector::UnregisterRoot(const std::string& name) {
  std::lock_guard lock(Roots().mutex);
  Roots().roots.erase(name);
}

InspectResult Inspector::Read(World& world, std::string_view path) {
  InspectResult r;
  Cursor cur;
  Walker walker(world);
  if (!walker.Walk(path, cur, r.error)) return r;
  const FieldWriter writer(WorldScope(world));
  r.ok = true;
  // The order of these tests matters. The cursor of "length" has a component but no object, so it
  // must not reach ReadProperty. A flag or field also leaves component set, so both are tested
  // before the component as a whole.
  if (cur.property == "length") r.value = cur.length;
  else if (!cur.property.empty()) r.value = ReadProperty(*cur.object, cur.property);
  else if (cur.enabledFlag) r.value = cur.component->enabled();
  else if (cur.field) r.value = writer.Write(*cur.field);
  else if (cur.component) r.value = writer.WriteComponent(*cur.component);
  else r.value = Summary(*cur.object);
  return r;
}

InspectResult Inspector::Write(World& world, std::string_view path, const Json& value) {
  InspectResult r;
  Cursor cur;
  Walker walker(world);
  if (!walker.Walk(path, cur, r.error)) return r;
  ContentDiagnostics diag(false);
  ReadContext ctx;
  ctx.diag = &diag;
  ctx.scope = WorldScope(world);
  FieldReader reader(ctx);
  std::string fieldPath(path);
  auto fail = [&](std::string why) {
    r.error = std::move(why);
    return r;
  };
  if (cur.field) {
    // Reports the reader's first issue, or a general message when it left none.
    if (!reader.Read(*cur.field, value, fieldPath))
      return fail(diag.empty() ? "the value does not fit" : diag.issues().front().message);
  } else if (cur.enabledFlag) {
    // Checked first because get<bool> throws on any other JSON type; 0 and 1 are refused too.
    if (!value.is_boolean()) return fail("expected true or false");
    cur.component->SetEnabled(value.get<bool>());
  } else if (!cur.property.empty() && cur.property != "length" && cur.property != "activeInHierarchy") {
    SceneObject& o = *cur.object;
    Transform& t = o.transform();
    const std::string& p = cur.property;
    // Layer and the transform values are read into temporaries, so a value that does not fit
    // leaves the object unchanged.
    Vec3 v;
    Quat q;
    if (p == "name" || p == "tag") {
      if (!value.is_string()) return fail("expected a string");
      (p == "name" ? o.name : o.tag) = value.get<std::string>();
    } else if (p == "layer") {
      int layer = 0;
      if (!reader.Read(FieldRef{FieldKind::Int, &layer}, value, fieldPath)) return fail("expected an integer");
      o.layer = layer;
    } else if (p == "active") {
      if (!value.is_boolean()) return fail("expected true or false");
      o.SetActive(value.get<bool>());
    } else if (p == "rotation") {
      if (!reader.Read(FieldRef{FieldKind::Quat, &q}, value, fieldPath)) return fail("expected [x, y, z] degrees");
      t.SetLocalRotation(q);
    } else {
      // Position, scale and worldPosition are left here; the last is the one set in world space.
      if (!reader.Read(FieldRef{FieldKind::Vec3, &v}, value, fieldPath)) return fail("expected [x, y, z]");
      if (p == "position") t.SetLocalPosition(v);
      else if (p == "scale") t.SetLocalScale(v);
      else t.SetPosition(v);
    }
  } else {
    // Reached for an array's length, for activeInHierarchy, and for a path that ends on a whole
    // object or component.
    return fail(fmt::format("'{}' is not a value that can be written", path));
  }
  r.ok = true;
  // The JSON that was passed in, not the value read back from the world.
  r.value = value;
  return r;
}

}  // namespace dd
