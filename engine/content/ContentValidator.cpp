/*
 * Each file is loaded, given a kind by its top-level keys and then built, with problems going to
 * the caller's diagnostics. Data assets go through their type's maker alone; templates and scenes
 * are built into a World that lives for one file, so no objects carry over to the next.
 * ValidateAll drives this over the sorted file list and removes repeats at the end.
 */
#include "engine/content/ContentValidator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/DataAsset.h"
#include "engine/content/InstallContent.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/scene/World.h"

namespace dd {

namespace fs = std::filesystem;

ContentValidator::ContentValidator(fs::path root) : library_(std::move(root)) {}

std::vector<std::string> ContentValidator::ListFiles() const {
  std::vector<std::string> out;
  std::error_code ec;
  // An error ends the walk with what was found so far; a root that does not exist gives an empty
  // list.
  for (auto it = fs::recursive_directory_iterator(library_.root(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), library_.root(), ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory order is unspecified, so sorting keeps reports in the same order from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

ContentValidator::FileKind ContentValidator::Classify(const std::string& resourcePath) {
  auto doc = library_.LoadJson(resourcePath);
  if (!doc || !doc->is_object()) return FileKind::Unreadable;
  if (doc->contains("objects")) return FileKind::Scene;
  // A "type" key alone does not decide it: a file with "type" and "children" is a template, and
  // "objects" has already won over both.
  if (doc->contains("type") && !doc->contains("components") && !doc->contains("children"))
    return FileKind::DataAsset;
  return FileKind::Template;
}

ContentValidator::Summary ContentValidator::ValidateAll(ContentDiagnostics& diag, bool checkBuildList) {
  Summary s;
  for (const std::string& path : ListFiles()) {
    // Files are counted by kind, not by success: a template with a broken field still adds to
    // templates, while one that fails to load adds to unreadable.
    switch (ValidateFile(path, diag)) {
      case FileKind::Template: ++s.templates; break;
      case FileKind::Scene: ++s.scenes; break;
      case FileKind::DataAsset: ++s.dataAssets; break;
      case FileKind::Unreadable: ++s.unreadable; break;
    }
  }
  if (checkBuildList) {
    const auto& list = SceneBuildList();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!library_.Exists(list[i]))
        diag.Report(IssueKind::MissingTemplate, list[i] + ".json", "", "",
                    fmt::format("the scene of build index {} is missing", i));
  }
  diag.RemoveDuplicates();
  return s;
}

ContentValidator::FileKind ContentValidator::ValidateFile(const std::string& resourcePath, ContentDiagnostics& diag) {
  const std::string file = resourcePath + ".json";
  std::string error;
  auto doc = library_.LoadJson(resourcePath, &error);
  if (!doc) {
    diag.Report(IssueKind::Format, file, "", "", error);
    return FileKind::Unreadable;
  }
  if (!doc->is_object()) {
    diag.Report(IssueKind::Format, file, "", "", fmt::format("expected an object, got {}", JsonKindName(*doc)));
    return FileKind::Unreadable;
  }
  const FileKind kind = Classify(resourcePath);
  if (kind == FileKind::DataAsset) {
    ValidateDataAsset(resourcePath, *doc, diag);
    return kind;
  }
  TemplateHandle t = library_.LoadTemplate(resourcePath, &error);
  if (!t) {
    diag.Report(IssueKind::Format, file, "", "", error);
    return FileKind::Unreadable;
  }
  World world;
  world.BeginBuild();
  {
    TemplateBuilder builder(world, diag, library_, true);
    for (SceneObject* root : builder.BuildRoots(*t)) (void)root;
    // Runs once all roots are built, so a rule can look across the whole file's objects.
    builder.RunValidators();
  }
  // A copy, so the loop does not depend on what DestroyImmediate does to the world's own list.
  std::vector<SceneObject*> roots = world.roots();
  for (SceneObject* r : roots) world.DestroyImmediate(r);
  world.EndBuild();
  return kind;
}

void ContentValidator::ValidateDataAsset(const std::string& resourcePath, const Json& doc, ContentDiagnostics& diag) {
  const std::string file = resourcePath + ".json";
  // Indexing a const document needs the key to exist; ValidateFile comes here only after Classify
  // has found "type".
  const Json& type = doc["type"];
  if (!type.is_string()) {
    diag.Report(IssueKind::WrongKind, file, "", "type", "a data asset names its type as a string");
    return;
  }
  const DataAssetTypes::Make make = DataAssetTypes::Find(type.get<std::string>());
  if (!make) {
    diag.Report(IssueKind::UnknownType, file, "", "type",
                fmt::format("unknown data asset type '{}'", type.get<std::string>()));
    return;
  }
  ReadContext ctx;
  ctx.diag = &diag;
  ctx.file = file;
  // With this off, a {"ref": ...} in the file is reported as a format error instead of being
  // resolved: there is no scene to look in.
  ctx.scope.allowRefs = false;
  ctx.assets = &library_;
  FieldReader reader(ctx);
  (void)make(reader, doc, resourcePath);
}

}  // namespace dd
