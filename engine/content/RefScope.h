#pragma once
// How content names scene objects in references: by a path relative to the root of the template
// being read ("Left/Collider", "." for the root itself), by a path whose first segment is one of a
// scene's root objects, or by an absolute world path ("/Canvas/GamePlay").
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dd {

class SceneObject;
class World;

struct RefScope {
  SceneObject* root = nullptr;                        // template: paths are relative to it
  const std::vector<SceneObject*>* roots = nullptr;   // scene: the first segment names a root
  World* world = nullptr;                             // allows absolute "/..." paths
  bool allowRefs = true;                              // data assets hold no references
  // False in the validator's scratch world, where absolute paths cannot be checked.
  bool checkAbsolute = true;
  // Paths already resolved in this scope, while its objects neither move nor get renamed (a
  // template's field pass): the character models name the same bones from dozens of renderers.
  // The keys view the content document's strings, which outlive the pass.
  struct PathHash {
    std::size_t operator()(std::string_view path) const noexcept;
  };
  std::unordered_map<std::string_view, SceneObject*, PathHash>* resolved = nullptr;

  // The object `path` names, or null.
  [[nodiscard]] SceneObject* Resolve(std::string_view path) const;
  // The path that names `target` here: relative when it is inside, "/" + world path otherwise.
  [[nodiscard]] std::string PathOf(const SceneObject& target) const;

 private:
  [[nodiscard]] SceneObject* Walk(std::string_view path) const;
};

}  // namespace dd
