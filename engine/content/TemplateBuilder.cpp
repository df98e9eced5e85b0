/*
 * Builds scene objects from compiled templates, recursing for nested ones. BuildFile takes a
 * FileState for its depth, lets BuildNode create the objects and queue component fields and
 * overrides in it, then works through the two queues. A nested file goes through all its steps
 * before the outer file continues, so outer overrides land last and win. The queues and the
 * validator list hold raw pointers into templates and the world, so templates must outlive the
 * build and, if validators are used, RunValidators.
 */
#include "engine/content/TemplateBuilder.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/content/ComponentValidators.h"
#include "engine/content/FieldPath.h"
#include "engine/content/FieldReader.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

// Names that an override applies to the object itself; anything else is taken as a component type.
// Each name here needs its branch in ApplyOverride, which returns after that chain whether or not
// one matched.
bool IsObjectProperty(std::string_view m) {
  return m == "active" || m == "tag" || m == "layer" || m == "position" || m == "rotation" || m == "scale";
}

}  // namespace

// One pool per thread, so builders on different threads share nothing here and need no lock.
std::vector<std::unique_ptr<TemplateBuilder::FileState>>& TemplateBuilder::SpareStates() {
  thread_local std::vector<std::unique_ptr<FileState>> spare;
  return spare;
}

TemplateBuilder::TemplateBuilder(World& world, ContentDiagnostics& diag, const ResourceLibrary& library,
                                 bool validate)
    : world_(world), diag_(diag), library_(library), validate_(validate) {
  // Takes the whole pool and leaves it empty. A second builder made on this thread while this one
  // lives starts with no states and grows its own.
  states_.swap(SpareStates());
}

TemplateBuilder::~TemplateBuilder() {
  // Only what a state holds for a pass is dropped; a builder made while this one was working
  // keeps the states it had, and the larger set is kept.
  for (auto& fs : states_) {
    fs->t = nullptr;
    fs->roots.clear();
    fs->fields.clear();
    fs->overrides.clear();
    fs->scope = RefScope{};
    fs->resolved.Clear();
  }
  // With three states here and one spare, the three go back to the pool and the one is freed along
  // with this builder.
  if (states_.size() > SpareStates().size()) SpareStates().swap(states_);
}

SceneObject* TemplateBuilder::Build(const Template& t, SceneObject* parent) {
  return BuildFile(t, parent, nullptr);
}

std::vector<SceneObject*> TemplateBuilder::BuildRoots(const Template& t) {
  std::vector<SceneObject*> roots;
  BuildFile(t, nullptr, &roots);
  return roots;
}

void TemplateBuilder::Report(const FileState& fs, IssueKind kind, const SceneObject* obj, std::string field,
                             std::string message) {
  if (!fs.report) return;
  diag_.Report(kind, fs.t->file(), obj ? obj->Path() : std::string(), std::move(field), std::move(message));
}

SceneObject* TemplateBuilder::BuildFile(const Template& t, SceneObject* parent, std::vector<SceneObject*>* roots) {
  // States are pooled by depth so that nested builds reuse their vectors.
  if (depth_ == states_.size()) states_.push_back(std::make_unique<FileState>());
  // The reference survives nested calls that grow states_, because the vector holds pointers and
  // the states themselves do not move. Siblings reuse a slot: the outer file has index 0, and each
  // template nested directly in it takes index 1 in turn.
  FileState& fs = *states_[depth_++];
  fs.t = &t;
  // With validate_ the template's one-time flag is not even read, so a later build without
  // validation still gets to report.
  fs.report = validate_ || t.TakeReport();
  fs.roots.clear();
  fs.fields.clear();
  fs.overrides.clear();
  if (fs.report)
    for (const ContentIssue& i : t.issues()) diag_.Add(i);

  for (const TemplateNode& node : t.roots())
    if (SceneObject* o = BuildNode(node, parent, fs)) fs.roots.push_back(o);

  // The scope is set up only now because it names the roots, which the loop above has just made.
  // Resolved paths are cleared for each build, since another copy of the same template has other
  // objects behind the same paths.
  fs.scope = RefScope{};
  fs.scope.world = &world_;
  fs.scope.checkAbsolute = !validate_;
  fs.resolved.Clear(&t.references());
  fs.scope.resolved = &fs.resolved;
  if (t.isScene()) fs.scope.roots = &fs.roots;
  else fs.scope.root = fs.roots.empty() ? nullptr : fs.roots.front();

  ReadContext ctx;
  ctx.diag = fs.report ? &diag_ : nullptr;
  ctx.file = t.file();
  ctx.scope = fs.scope;
  ctx.assets = &library_;
  FieldReader reader(ctx);
  for (const PendingFields& p : fs.fields) {
    reader.SetObject(&p.component->gameObject());
    reader.ReadComponent(*p.component, *p.decl->entry, p.decl->keys);
  }
  // Runs after the file's own fields. If a nested template gives a field 1 and this file's "set"
  // gives it 2, the object ends with 2.
  for (const PendingOverrides& o : fs.overrides) ApplyOverrides(o, fs);

  SceneObject* first = fs.roots.empty() ? nullptr : fs.roots.front();
  // Copied and not moved, so the pooled vector keeps its capacity for the next build.
  if (roots) *roots = fs.roots;
  --depth_;
  return first;
}

// Creates the object for one node, then its components and children. Null means the node and
// everything below it were left out; the caller just carries on with the next one.
SceneObject* TemplateBuilder::BuildNode(const TemplateNode& node, SceneObject* parent, FileState& fs) {
  // Must precede the use of node.nested, which can be null on a broken node.
  if (node.broken) return nullptr;
  SceneObject* obj = nullptr;
  if (node.IsInstance()) {
    obj = BuildFile(*node.nested, parent, nullptr);
    if (!obj) return nullptr;
    if (node.has & TemplateNode::kName) obj->name = node.name;
  } else {
    obj = world_.CreateObject(node.name, parent);
  }
  ApplyNodeValues(node, *obj);
  // An instance already has the components of its nested root, so the room asked for is the sum: 2
  // present and 3 declared reserve 5.
  obj->ReserveComponents(obj->components().size() + node.components.size());
  // The child list made at its size, not grown a child at a time (a doll's bones are dozens).
  if (!node.children.empty()) obj->ReserveChildren(obj->children().size() + node.children.size());
  for (const auto& decl : node.components) AddComponent(decl, *obj, fs);
  for (const TemplateNode& child : node.children) BuildNode(child, obj, fs);
  // Queued after the children, so overrides queued by nodes further down apply first and this
  // node's win over them. They run at the end of the file, so their paths can also reach children
  // added here.
  if (node.overrides) fs.overrides.push_back({obj, &node});
  return obj;
}

// Applies only what the file gave. On an instance the rest keeps the nested root's values, and on
// a plain object those it was created with.
void TemplateBuilder::ApplyNodeValues(const TemplateNode& node, SceneObject& obj) const {
  if (node.has & TemplateNode::kTag) obj.tag = node.tag;
  if (node.has & TemplateNode::kLayer) obj.layer = node.layer;
  Transform& tr = obj.transform();
  if (node.has & TemplateNode::kPosition) tr.SetLocalPosition(node.position);
  if (node.has & TemplateNode::kRotation) tr.SetLocalRotation(node.rotation);
  if (node.has & TemplateNode::kScale) tr.SetLocalScale(node.scale);
  if (node.has & TemplateNode::kActive) obj.SetActive(node.active);
}

void TemplateBuilder::AddComponent(const TemplateNode::ComponentDecl& decl, SceneObject& obj, FileState& fs) {
  // Looking a type up by name made a string of each longer name, thousands of times a scene.
  std::atomic_ref<const void*> known(decl.typeInfo);
  const auto* info = static_cast<const TypeRegistry::TypeInfo*>(known.load(std::memory_order_acquire));
  if (!info) {
    info = TypeRegistry::Global().Find(decl.type);
    // A failed lookup is not kept, so a type registered later is still found by the next build.
    if (info) known.store(info, std::memory_order_release);
  }
  if (!info || !info->add) {
    Report(fs, IssueKind::UnknownType, &obj, decl.type,
           info ? fmt::format("'{}' cannot be added: it is an abstract type", decl.type)
                : fmt::format("unknown component type '{}'", decl.type));
    return;
  }
  Component* c = info->add(obj);
  if (!decl.enabled) c->SetEnabled(false);
  // Fields wait until every object of the file exists; reading them here would leave references to
  // later objects unresolved.
  fs.fields.push_back({c, &decl});
  // Only components from files that report are validated, so without validate_ that means the
  // first build of each template.
  if (fs.report && ComponentValidators::Any()) built_.push_back({c, fs.t});
}

// Splits each key at its last slash: "Left/Arm/Gate.Value" gives the object "Left/Arm" and the
// member "Gate.Value". Without a slash the member belongs to the instance's root. A path that
// leads nowhere is reported and the remaining keys still apply.
void TemplateBuilder::ApplyOverrides(const PendingOverrides& o, FileState& fs) {
  for (const auto& [key, value] : o.node->overrides->items()) {
    if (key == "//") continue;
    const auto slash = key.rfind('/');
    const std::string objPath = slash == std::string::npos ? std::string() : key.substr(0, slash);
    const std::string_view member = slash == std::string::npos ? std::string_view(key)
                                                               : std::string_view(key).substr(slash + 1);
    SceneObject* target = objPath.empty() ? o.root : o.root->Find(objPath);
    if (!target) {
      Report(fs, IssueKind::DanglingRef, o.root, "set." + key,
             fmt::format("no object '{}' in template '{}'", objPath, o.node->templatePath));
      continue;
    }
    ApplyOverride(*target, member, value, fs);
  }
}

// Sets one member of `target`: an object property, a whole component, or a field reached through
// dots. The reader is made for this target, so its reports name the object and carry the member as
// written.
void TemplateBuilder::ApplyOverride(SceneObject& target, std::string_view member, const Json& value,
                                    FileState& fs) {
  ReadContext ctx;
  ctx.diag = fs.report ? &diag_ : nullptr;
  ctx.file = fs.t->file();
  ctx.object = &target;
  ctx.scope = fs.scope;
  ctx.assets = &library_;
  FieldReader reader(ctx);
  std::string path(member);

  if (IsObjectProperty(member)) {
    auto wrong = [&](const char* expected) {
      reader.Report(IssueKind::WrongKind, path, fmt::format("expected {}, got {}", expected, JsonKindName(value)));
    };
    Vec3 v;
    Quat q;
    if (member == "active") {
      if (!value.is_boolean()) return wrong("true or false");
      target.SetActive(value.get<bool>());
    } else if (member == "tag") {
      if (!value.is_string()) return wrong("a string");
      target.tag = value.get<std::string>();
    } else if (member == "layer") {
      // Read into a local first, so a value the reader refuses leaves the object's layer as it
      // was. Position, rotation and scale work the same way.
      int layer = 0;
      FieldRef f{FieldKind::Int, &layer};
      if (reader.Read(f, value, path)) target.layer = layer;
    } else if (member == "position") {
      if (reader.Read(FieldRef{FieldKind::Vec3, &v}, value, path)) target.transform().SetLocalPosition(v);
    } else if (member == "rotation") {
      if (reader.Read(FieldRef{FieldKind::Quat, &q}, value, path)) target.transform().SetLocalRotation(q);
    } else if (member == "scale") {
      if (value.is_number()) target.transform().SetLocalScale(Vec3(value.get<float>()));
      else if (reader.Read(FieldRef{FieldKind::Vec3, &v}, value, path)) target.transform().SetLocalScale(v);
    }
    return;
  }

  const auto dot = member.find('.');
  const std::string typeName(member.substr(0, dot));
  Component* c = FindComponentByType(target, typeName);
  if (!c) {
    // Tells a real type that this object lacks from a name no type is registered under.
    reader.Report(TypeRegistry::Global().Find(typeName) ? IssueKind::DanglingRef : IssueKind::UnknownType, path,
                  fmt::format("no component '{}' on the object", typeName));
    return;
  }
  if (dot == std::string_view::npos) {
    // "Left/Gate": {"Value": 2, ...} sets several fields of one component.
    reader.ReadComponentFields(*c, value, path, {"//"});
    return;
  }
  std::string_view rest = member.substr(dot + 1);
  std::optional<FieldRef> field;
  std::string walked = typeName;
  // Walks one dotted segment per turn. For "Gate.Size.x" the first turn finds "Size" on the
  // component and the second descends from it into "x"; `walked` is then "Gate.Size", which is
  // what an error at "x" names.
  while (!rest.empty()) {
    const auto next = rest.find('.');
    const std::string_view seg = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    std::string why;
    field = field ? Descend(*field, seg, &why) : FindField(*c, seg);
    if (!field) {
      // Only Descend can fill `why`; a miss on the component itself gets the general wording.
      reader.Report(IssueKind::UnknownField, path,
                    why.empty() ? fmt::format("{} has no field '{}'", walked, seg) : fmt::format("{}: {}", walked, why));
      return;
    }
    walked += ".";
    walked += seg;
  }
  if (field) reader.Read(*field, value, path);
}

// Components that died since they were built are skipped. The list is emptied afterwards, so a
// second call covers only what was built in between.
void TemplateBuilder::RunValidators() {
  for (const Built& b : built_)
    if (b.component->IsAlive()) ComponentValidators::Run(*b.component, diag_, b.file->file());
  built_.clear();
}

}  // namespace dd
