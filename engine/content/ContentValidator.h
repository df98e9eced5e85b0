#pragma once
// Checks a content folder the way the loader reads it: every template, scene and data asset is
// built into a scratch world with every problem reported (types, fields, kinds of values,
// references, nested templates, assets, handlers, the game's validators), then thrown away.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentDiagnostics.h"
#include "engine/content/ResourceLibrary.h"

namespace dd {

class ContentValidator {
 public:
  enum class FileKind { Template, Scene, DataAsset, Unreadable };
  struct Summary {
    std::size_t templates = 0, scenes = 0, dataAssets = 0, unreadable = 0;
  };

  explicit ContentValidator(std::filesystem::path root);

  // Resource paths of every .json file below the root, sorted ("track/gate_pair").
  [[nodiscard]] std::vector<std::string> ListFiles() const;
  // A scene holds "objects", a data asset names its "type"; anything else is a template.
  [[nodiscard]] FileKind Classify(const std::string& resourcePath);

  // Every file; with `checkBuildList`, also that the scenes of build indices 0, 1, 2 exist.
  Summary ValidateAll(ContentDiagnostics& diag, bool checkBuildList = true);
  FileKind ValidateFile(const std::string& resourcePath, ContentDiagnostics& diag);

  [[nodiscard]] ResourceLibrary& library() { return library_; }

 private:
  void ValidateDataAsset(const std::string& resourcePath, const Json& doc, ContentDiagnostics& diag);

  ResourceLibrary library_;
};

}  // namespace dd
