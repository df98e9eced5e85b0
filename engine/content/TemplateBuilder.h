#pragma once
// Builds scene objects from compiled templates. A file is built in three passes: every object and
// component of the file (nested templates are built whole, in turn), then the fields of the
// file's components, then the file's overrides of its nested templates. Since every object exists
// before any field is read, a reference may name any object of the file, earlier or later.
// The caller holds World::BeginBuild, so no hook runs before every field is set.
//
// Broken content is reported and skipped: an object whose nested template is missing is left out,
// a component of an unknown type is left out, a field with a wrong value keeps its default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentDiagnostics.h"
#include "engine/content/RefScope.h"
#include "engine/content/Template.h"

namespace dd {

class Component;
class ResourceLibrary;
class SceneObject;
class World;

class TemplateBuilder {
 public:
  // With `validate`, every file reports its problems; otherwise only the first build of each
  // template in the run does. Every build skips the same broken parts, reported or not.
  TemplateBuilder(World& world, ContentDiagnostics& diag, const ResourceLibrary& library, bool validate);
  ~TemplateBuilder();

  // The template's root under `parent`; for a scene, its first root (all are built). Null when the
  // root itself could not be built.
  SceneObject* Build(const Template& t, SceneObject* parent);
  // Every root of a scene file (or the one root of a template).
  std::vector<SceneObject*> BuildRoots(const Template& t);
  // Runs the game's validators over the components built by this builder so far.
  void RunValidators();

 private:
  struct PendingFields {
    Component* component;
    const TemplateNode::ComponentDecl* decl;
  };
  struct PendingOverrides {
    SceneObject* root;
    const TemplateNode* node;
  };
  struct FileState {
    const Template* t = nullptr;
    bool report = false;
    RefScope scope;
    RefScope::PathCache resolved;  // the scope's paths, per pass
    std::vector<SceneObject*> roots;
    std::vector<PendingFields> fields;
    std::vector<PendingOverrides> overrides;
  };
  struct Built {
    Component* component;
    const Template* file;
  };

  // File states that earlier builders on this thread have finished with: a level or a scene
  // load builds in the room its predecessors grew instead of growing every list again.
  static std::vector<std::unique_ptr<FileState>>& SpareStates();
  // The file's first root (null when none could be built); every root into `roots` when given.
  SceneObject* BuildFile(const Template& t, SceneObject* parent, std::vector<SceneObject*>* roots);
  SceneObject* BuildNode(const TemplateNode& node, SceneObject* parent, FileState& fs);
  void ApplyNodeValues(const TemplateNode& node, SceneObject& obj) const;
  void AddComponent(const TemplateNode::ComponentDecl& decl, SceneObject& obj, FileState& fs);
  void ApplyOverrides(const PendingOverrides& o, FileState& fs);
  void ApplyOverride(SceneObject& target, std::string_view member, const Json& value, FileState& fs);
  void Report(const FileState& fs, IssueKind kind, const SceneObject* obj, std::string field,
              std::string message);

  World& world_;
  ContentDiagnostics& diag_;
  const ResourceLibrary& library_;
  bool validate_;
  std::vector<std::unique_ptr<FileState>> states_;
  std::size_t depth_ = 0;
  std::vector<Built> built_;
};

}  // namespace dd
