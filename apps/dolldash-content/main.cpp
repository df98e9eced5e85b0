// dolldash-content: checks and lists the authored content.
//   dolldash-content validate [DIR]   every problem with file, object path and field; exit 1 if any
//   dolldash-content list [DIR]       templates, scenes, data assets, and the registered types
//   dolldash-content capture-bones | add-setters | reset-renderers | fill-outfit-refs | snapshot
//                                     the character authoring tools (see AuthoringCommands.h)
//   dolldash-content map LEVEL --png OUT  a top-down picture of a level (see LevelMap.h)
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AuthoringCommands.h"
#include "LevelMapCommand.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/DataAsset.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#if DD_HAVE_GAME
#include "game/registry.h"
#endif

namespace {

// Display names for the type listing. The switch has no default, so a compiler that checks enum
// switches can point out a kind added later; until it gets a case it prints as "?".
const char* KindName(dd::FieldKind k) {
  switch (k) {
    case dd::FieldKind::Int: return "int";
    case dd::FieldKind::Float: return "float";
    case dd::FieldKind::Bool: return "bool";
    case dd::FieldKind::String: return "string";
    case dd::FieldKind::Vec2: return "vec2";
    case dd::FieldKind::Vec3: return "vec3";
    case dd::FieldKind::Vec4: return "vec4";
    case dd::FieldKind::Quat: return "rotation";
    case dd::FieldKind::Color: return "colour";
    case dd::FieldKind::Curve: return "curve";
    case dd::FieldKind::Enum: return "enum";
    case dd::FieldKind::ObjectRef: return "object ref";
    case dd::FieldKind::ComponentRef: return "component ref";
    case dd::FieldKind::Asset: return "asset";
    case dd::FieldKind::Handlers: return "handlers";
    case dd::FieldKind::Record: return "record";
    case dd::FieldKind::Array: return "array";
  }
  return "?";
}

// Adds to the kind's name what the field may hold. compRef, assetType and enumMeta are each read
// only for the kind they belong to, so keep each read behind its test. An enum with names A and B
// comes out as "enum {A, B}".
std::string Describe(const dd::FieldRef& f) {
  std::string s = KindName(f.kind);
  if (f.kind == dd::FieldKind::ComponentRef) s += " " + std::string(f.compRef->typeName);
  if (f.kind == dd::FieldKind::Asset) s += " " + std::string(f.assetType);
  if (f.kind == dd::FieldKind::Enum) {
    s += " {";
    for (std::size_t i = 0; i < f.enumMeta->names.size(); ++i) s += (i ? ", " : "") + f.enumMeta->names[i];
    s += "}";
  }
  return s;
}

// Handed to a component's Fields, which calls Visit with its fields. Only the name and type are
// printed, never the value, so a freshly added component is enough.
class FieldPrinter final : public dd::FieldVisitor {
 public:
  void Visit(const char* name, const dd::FieldRef& f) override {
    std::printf("      %-24s %s\n", name, Describe(f).c_str());
  }
};

// Has to run before any command that reads the registry. A build without DD_HAVE_GAME registers
// the engine's types alone, so the listing and the checks then know no game types.
void RegisterTypes() {
  dd::RegisterEngineTypes();
#if DD_HAVE_GAME
  dd::game::RegisterGameTypes(dd::TypeRegistry::Global());
#endif
}

// The result is the process's exit code: 0 when nothing was reported, otherwise 1, however many
// problems there are.
int Validate(const std::string& dir, bool quiet) {
  dd::ContentValidator validator(dir);
  dd::ContentDiagnostics diag(false);
  const auto s = validator.ValidateAll(diag);
  for (const auto& issue : diag.issues())
    std::printf("%s  [%s]\n", issue.ToString().c_str(), dd::IssueKindName(issue.kind));
  // Quiet drops the summary only when there are no problems; with one or more, the issues and the
  // summary are both printed.
  if (!quiet || !diag.empty())
    std::printf("checked %zu templates, %zu scenes, %zu data assets in %s: %zu problem%s\n", s.templates,
                s.scenes, s.dataAssets, validator.library().root().string().c_str(), diag.size(),
                diag.size() == 1 ? "" : "s");
  return diag.empty() ? 0 : 1;
}

// Prints files first, then types. Unreadable files are listed under their own heading and do not
// change the exit code, which is 0 here; failing on bad content is left to Validate.
int List(const std::string& dir) {
  dd::ContentValidator validator(dir);
  std::map<std::string, std::vector<std::string>> byKind;
  for (const std::string& path : validator.ListFiles()) {
    switch (validator.Classify(path)) {
      case dd::ContentValidator::FileKind::Template: byKind["templates"].push_back(path); break;
      case dd::ContentValidator::FileKind::Scene: byKind["scenes"].push_back(path); break;
      case dd::ContentValidator::FileKind::DataAsset: byKind["data assets"].push_back(path); break;
      case dd::ContentValidator::FileKind::Unreadable: byKind["unreadable"].push_back(path); break;
    }
  }
  std::printf("content folder %s\n", validator.library().root().string().c_str());
  // A fixed order for the headings, as the map alone would give them alphabetically. Looking up a
  // kind with no files adds an empty list, which is then skipped.
  for (const char* kind : {"scenes", "templates", "data assets", "unreadable"}) {
    const auto& list = byKind[kind];
    if (list.empty()) continue;
    std::printf("%s (%zu):\n", kind, list.size());
    for (const auto& p : list) std::printf("  %s\n", p.c_str());
  }

  // Field lists come from a scratch instance of each type, built with hooks held back.
  std::map<std::string, const dd::TypeRegistry::TypeInfo*> types;
  // Copying into an ordered map sorts the listing by name. The values point into the global
  // registry, so nothing may be registered while they are in use.
  for (const auto& [name, info] : dd::TypeRegistry::Global().types()) types[name] = &info;
  std::printf("component types (%zu):\n", types.size());
  dd::World scratch;
  scratch.BeginBuild();
  dd::SceneObject* holder = scratch.CreateObject("scratch");
  for (const auto& [name, info] : types) {
    // A type without an add function cannot be created, so it is marked abstract and gets no field
    // list; its handlers are still printed below.
    std::printf("  %s%s\n", name.c_str(), info->add ? "" : " (abstract)");
    if (info->add) {
      // Every type is added to the same holder, since only the field lists matter and the object
      // is thrown away afterwards.
      dd::Component* c = info->add(*holder);
      FieldPrinter printer;
      c->Fields(printer);
    }
    for (const auto& [handler, fn] : info->handlers) std::printf("      handler %s.%s\n", name.c_str(), handler.c_str());
  }
  // The holder goes while the build is still open, so the scratch components are gone before
  // EndBuild closes it.
  scratch.DestroyImmediate(holder);
  scratch.EndBuild();
  const auto assets = dd::DataAssetTypes::Names();
  std::printf("data asset types (%zu):\n", assets.size());
  for (const auto& a : assets) std::printf("  %s\n", a.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"dolldash-content: checks and lists DollDash's authored content."};
  // Exactly one subcommand must be given; the dispatch at the end of main counts on it.
  app.require_subcommand(1);
  // Shared by the positional argument of validate and list and by --content. It stays empty when
  // none of them is given, which is how the default folder is chosen after parsing.
  std::string dir;
  bool quiet = false;
  std::string logLevel = "warn";
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off");
  CLI::App* validate = app.add_subcommand("validate", "Report every problem in the content; exit 1 if any");
  validate->add_option("dir", dir, "Content folder (default: the game's content folder)");
  validate->add_flag("-q,--quiet", quiet, "Print nothing when all is well");
  CLI::App* list = app.add_subcommand("list", "List templates, scenes, data assets and types");
  list->add_option("dir", dir, "Content folder (default: the game's content folder)");
  // Both are built before the parse because they take the app to add their own commands to it, and
  // are asked afterwards whether one of them was chosen.
  AuthoringCommands authoring(app);
  LevelMapCommand levelMap(app);
  app.add_option("--content", dir, "Content folder for the authoring tools (default: the game's)");
  // The macro returns from main on a bad command line and also for --help, so nothing below runs
  // in those cases.
  CLI11_PARSE(app, argc, argv);

  dd::SetLogLevel(dd::ParseLogLevel(logLevel, dd::LogLevel::Warn));
  if (dir.empty()) dir = dd::ResourceLibrary::DefaultRoot().string();
  // Done once here, ahead of the dispatch, so each command finds the types registered.
  RegisterTypes();
  if (authoring.Chosen()) return authoring.Run(dir);
  if (levelMap.Chosen()) return levelMap.Run(dir);
  if (*validate) return Validate(dir, quiet);
  // With one subcommand required and the others ruled out above, this can only be list.
  return List(dir);
}
