/*
 * Registers five subcommands on a command line and runs the chosen one on a template instantiated
 * in a temporary world. The subcommands share the same bound strings, so Run reads one template
 * path and one output path whichever was parsed. Run relies on parsing having finished: it builds
 * the object tree, lets the matching game component do the work and hands the resulting JSON to
 * Emit. In a build without the game, Run only prints a message and returns 1.
 */
#include "AuthoringCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/animation/AnimatorSystem.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Json.h"
#include "engine/content/ObjectWriter.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

#if DD_HAVE_GAME
#include "game/appearance/DataGetter.h"
#include "game/appearance/DollMeshLibrary.h"
#include "game/appearance/Snapshoter.h"
#include "game/appearance/WearableManagerImproved.h"
#endif

namespace {

// CLI11 keeps references to templ and out and fills them while parsing, so both strings must still
// exist at that time. The constructor passes the same two members for every subcommand.
CLI::App* AddTemplateCommand(CLI::App& app, const char* name, const char* what, std::string& templ, std::string& out) {
  CLI::App* c = app.add_subcommand(name, what);
  c->add_option("template", templ, "Resource path of the template (characters/girl)")->required();
  c->add_option("-o,--out", out, "Write here instead of to stdout");
  return c;
}

// `compact` keeps a mesh's thousands of numbers on one line.
int Emit(const dd::Json& doc, const std::string& out, bool compact = false) {
  // An indent of -1 makes dump write everything on one line, while 1 breaks lines and indents by
  // one space per level.
  const std::string text = doc.dump(compact ? -1 : 1) + "\n";
  if (out.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::ofstream f(out);
  f << text;
  if (!f) {
    std::fprintf(stderr, "could not write %s\n", out.c_str());
    return 1;
  }
  // Notices go to stderr, so stdout carries nothing but JSON when no output file is given.
  std::fprintf(stderr, "wrote %s\n", out.c_str());
  return 0;
}

#if DD_HAVE_GAME
// Writes the mesh as a library document with a single entry. The pose is already part of the
// vertex positions, so the bones list stays empty. Each vector becomes its own small array: three
// numbers per position or normal, two per uv.
dd::Json PlainMeshJson(const dd::game::DollMeshDef& def) {
  const auto vec3 = [](const std::vector<dd::Vec3>& list) {
    dd::Json a = dd::Json::array();
    for (const auto& v : list) a.push_back({dd::FloatJson(v.x), dd::FloatJson(v.y), dd::FloatJson(v.z)});
    return a;
  };
  dd::Json uvs = dd::Json::array();
  for (const auto& v : def.uvs) uvs.push_back({dd::FloatJson(v.x), dd::FloatJson(v.y)});
  dd::Json mesh = {{"name", def.name}, {"positions", vec3(def.positions)}, {"normals", vec3(def.normals)},
                   {"uvs", uvs}, {"indices", def.indices}};
  return {{"type", dd::game::DollMeshLibrary::kAssetType}, {"bones", dd::Json::array()}, {"meshes", {mesh}}};
}
#endif

}  // namespace

AuthoringCommands::AuthoringCommands(CLI::App& app) {
  captureBones_ = AddTemplateCommand(app, "capture-bones", "Capture the bones of every item with a bone getter",
                                     template_, out_);
  addSetters_ = AddTemplateCommand(app, "add-setters", "Give every item with a bone getter its setter", template_, out_);
  resetRenderers_ = AddTemplateCommand(app, "reset-renderers",
                                       "Give every item with a bone getter a fresh skinned renderer", template_, out_);
  fillOutfitRefs_ = AddTemplateCommand(app, "fill-outfit-refs",
                                       "Fill each outfit record's renderer and setter references", template_, out_);
  snapshot_ = AddTemplateCommand(app, "snapshot", "Bake a skinned object's pose into a plain mesh", template_, out_);
  snapshot_->add_option("--object", object_, "Path of the skinned object inside the template")->required();
  // The leading ! makes CLI11 store false when the flag is given, so includeInactive_ keeps its
  // initial true unless --active-only is passed.
  for (CLI::App* c : {captureBones_, addSetters_, resetRenderers_})
    c->add_flag("!--active-only", includeInactive_, "Skip hidden objects (catalogue items are normally hidden)");
}

bool AuthoringCommands::Chosen() const {
  return captureBones_->parsed() || addSetters_->parsed() || resetRenderers_->parsed() || fillOutfitRefs_->parsed() ||
         snapshot_->parsed();
}

int AuthoringCommands::Run(const std::string& dir) {
#if DD_HAVE_GAME
  // The root has to be set before Instantiate, because template_ is a resource path looked up
  // below it.
  dd::ResourceLibrary::Global().SetRoot(dir);
  dd::World world;
  // The model's components start as in the game (animators and renderers register themselves).
  dd::InstallTweens(world);
  dd::InstallAnimators(world);
  dd::InstallRenderSystems(world);
  dd::SceneObject* root = dd::Instantiate(world, template_);
  if (!root) {
    std::fprintf(stderr, "no template at '%s' in %s\n", template_.c_str(), dir.c_str());
    return 1;
  }
  if (snapshot_->parsed()) {
    dd::SceneObject* target = root->Find(object_);
    if (!target) {
      std::fprintf(stderr, "'%s' has no object '%s'\n", template_.c_str(), object_.c_str());
      return 1;
    }
    // A Snapshoter added here does not reach the output, since only the mesh it returns is
    // written.
    auto* snap = target->GetComponent<dd::game::Snapshoter>();
    if (!snap) snap = target->AddComponent<dd::game::Snapshoter>();
    const auto mesh = snap->GetSnap();
    if (!mesh) return 1;
    return Emit(PlainMeshJson(dd::game::DollMeshLibrary::Plain(target->name, *mesh)), out_, true);
  }
  if (fillOutfitRefs_->parsed()) {
    auto* outfit = root->GetComponent<dd::game::WearableManagerImproved>();
    if (!outfit) {
      std::fprintf(stderr, "'%s' has no WearableManagerImproved on its root\n", template_.c_str());
      return 1;
    }
    outfit->GetAllData();
    return Emit(dd::WriteObject(*root), out_);
  }
  auto* getter = root->GetComponent<dd::game::DataGetter>();
  if (!getter) getter = root->AddComponent<dd::game::DataGetter>();
  // The three remaining commands all pass through this collection step, and it is the one place
  // where --active-only has an effect. The checks below then run the action whose subcommand was
  // parsed.
  getter->GetAllComponnents(includeInactive_);
  if (captureBones_->parsed()) getter->GetAllData();
  if (addSetters_->parsed()) getter->AddSetter();
  if (resetRenderers_->parsed()) getter->ResetRenderer();
  std::fprintf(stderr, "%zu items with bone getters\n", getter->AllGetters.size());
  return Emit(dd::WriteObject(*root), out_);
#else
  (void)dir;
  std::fprintf(stderr, "built without the game: the authoring tools need its types\n");
  return 1;
#endif
}
