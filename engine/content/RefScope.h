#pragma once
// How content names scene objects in references: by a path relative to the root of the template
// being read ("Left/Collider", "." for the root itself), by a path whose first segment is one of a
// scene's root objects, or by an absolute world path ("/Canvas/GamePlay").
#include <string>
#include <string_view>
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

  // The object `path` names, or null.
  [[nodiscard]] SceneObject* Resolve(std::string_view path) const;
  // The path that names `target` here: relative when it is inside, "/" + world path otherwise.
  [[nodiscard]] std::string PathOf(const SceneObject& target) const;
};

}  // namespace dd
