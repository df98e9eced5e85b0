#pragma once
// The authoring tools of the character models, run on a template of the content folder:
//   capture-bones TEMPLATE     collect the items' bone getters and capture their bones
//   add-setters TEMPLATE       give every item with a bone getter its SkinnedMeshSetter
//   reset-renderers TEMPLATE   give every such item a fresh skinned renderer (mesh kept, no bones)
//   fill-outfit-refs TEMPLATE  fill each outfit record's renderer and setter references
//   snapshot TEMPLATE --object PATH   bake that skinned object's pose into a plain mesh
// The result is the whole template written out again (or, for snapshot, a DollMeshLibrary with
// the one baked mesh), to stdout or to -o FILE. The content folder is our editor: review the
// output and put it in place.
#include <string>

namespace CLI {
class App;
}

class AuthoringCommands {
 public:
  explicit AuthoringCommands(CLI::App& app);
  // One of these subcommands was chosen.
  [[nodiscard]] bool Chosen() const;
  // Runs it against the content folder `dir`; the exit code.
  int Run(const std::string& dir);

 private:
  CLI::App* captureBones_;
  CLI::App* addSetters_;
  CLI::App* resetRenderers_;
  CLI::App* fillOutfitRefs_;
  CLI::App* snapshot_;
  std::string template_;
  std::string out_;
  std::string object_;
  bool includeInactive_ = true;
};
