#pragma once
// Reads content JSON into reflected fields. The JSON form of each field kind:
//   int 3 | float 0.5 | bool true | string "text" | enum "Boy" or 1
//   Vec2/3/4 [x, y(, z(, w))] | Quat [x, y, z] euler degrees or [x, y, z, w]
//   Color [r, g, b(, a)] or "#RRGGBB(AA)" | curve [[time, value(, inTangent, outTangent)], ...]
//   array [...] | record {"Field": value, ...} | asset "Meshes/dress" (null or "" for none)
//   object reference {"ref": "Left/Collider"} | component reference {"ref": "Left"} (the field's
//   type found on that object) or {"ref": "Left", "component": "BoxCollider", "index": 0}
//   handlers ["ButtonsManager.BUTTON_Play", {"handler": "T.H", "target": {"ref": "Panel"}}]
// A value of the wrong kind is reported with file, object and field, and the field keeps the
// value it had: the object loads, the broken field does not.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/content/ContentDiagnostics.h"
#include "engine/content/Json.h"
#include "engine/content/RefScope.h"
#include "engine/content/Template.h"
#include "engine/scene/Reflect.h"

namespace dd {

class Component;
class KeyPlanCursor;
class ResourceLibrary;

struct ReadContext {
  ContentDiagnostics* diag = nullptr;       // null: problems are skipped without a report
  std::string_view file;                    // for reports
  const SceneObject* object = nullptr;      // whose fields are read, for reports
  RefScope scope;
  const ResourceLibrary* assets = nullptr;  // when set, every asset path must name a file there
};

class FieldReader {
 public:
  explicit FieldReader(const ReadContext& ctx) : ctx_(ctx) {}

  // Reads `value` into `field`; false (reported) when the value does not fit. `fieldPath` names
  // the field in reports and is restored on return.
  bool Read(const FieldRef& field, const Json& value, std::string& fieldPath);
  // The same for the field `name` under `fieldPath`: reports name fieldPath + "." + name. The two
  // are joined only when a report or a field inside this one needs the text, since a scene load
  // reads tens of thousands of fields and nearly all of them read cleanly.
  bool ReadNamed(const FieldRef& field, const Json& value, std::string& fieldPath, const char* name);

  // Reads the keys of `object` into the fields that `visit(target, ...)` declares. Keys that are
  // no field are reported, except those in `skip`. `visit` stands for one type: its list of fields
  // is learnt on the first read and looked up by key after that.
  void ReadFields(void* target, void (*visit)(void*, FieldVisitor&), const Json& object,
                  std::string& fieldPath, std::initializer_list<std::string_view> skip = {});
  // The same for a component's own fields, whatever its type.
  void ReadComponentFields(Component& c, const Json& object, std::string& fieldPath,
                           std::initializer_list<std::string_view> skip = {});

  // A component's entry in a template: {"type": "Gate", "enabled": false, ...fields}. It is read
  // on every build of its template: where its keys fall among the type's fields is kept in
  // `plan` by the first build and taken from there by the later ones.
  void ReadComponent(Component& c, const Json& entry, const KeptPlan& plan);

  // The object whose fields are read next, for reports: one reader serves a whole template pass.
  void SetObject(const SceneObject* object) { ctx_.object = object; }

  void Report(IssueKind kind, const std::string& field, std::string message) const;
  [[nodiscard]] const ReadContext& context() const { return ctx_; }

 private:
  // Where a field is, for reports: `base`, then "." and `name` when a name is given.
  struct PathAt {
    std::string& base;
    const char* name = nullptr;
    [[nodiscard]] std::string Text() const;
  };
  bool ReadAt(const FieldRef& f, const Json& v, const PathAt& at);
  bool ReadObjectRef(const FieldRef& f, const Json& v, const PathAt& at);
  // {"ref": "path"} naming an object that exists, set without a report's field path; false
  // (nothing set, nothing reported) for any other value, which the full read then takes.
  bool ReadPlainObjectRef(const FieldRef& f, const Json& v);
  // Sets the `n` elements of an array field (resized to `n`) to a list of objects resolved
  // earlier in the pass; false, nothing set, when its elements are not object references.
  bool CopyObjectList(const FieldRef& f, SceneObject* const* objects, std::size_t n);
  bool ReadComponentRef(const FieldRef& f, const Json& v, const PathAt& at);
  bool ReadHandlers(const FieldRef& f, const Json& v, std::string& path);
  SceneObject* ResolveRefObject(const Json& v, const PathAt& at, bool allowComponentKeys);

  ReadContext ctx_;
  std::string componentPath_;  // ReadComponent's field path, whose room is kept between components
  // While a component entry is read with its kept plan: the plan, followed or being made.
  KeyPlanCursor* plans_ = nullptr;
};

}  // namespace dd
