#include "engine/content/RefScope.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace dd {

SceneObject* RefScope::Resolve(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return world ? world->Find(path.substr(1)) : nullptr;
  while (path.starts_with("./")) path.remove_prefix(2);
  if (roots) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : *roots) {
      if (!r || r->destroyed() || r->name != head) continue;
      if (slash == std::string_view::npos) return r;
      if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  return root->Find(path);
}

std::string RefScope::PathOf(const SceneObject& target) const {
  if (root) {
    if (&target == root) return ".";
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &target; o; o = o->parent()) {
      if (o == root) {
        std::string s;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          if (!s.empty()) s += '/';
          s += (*it)->name;
        }
        return s;
      }
      chain.push_back(o);
    }
  } else if (roots) {
    const SceneObject* top = &target;
    while (top->parent()) top = top->parent();
    if (std::find(roots->begin(), roots->end(), top) != roots->end()) return target.Path();
  }
  std::string absolute(1, '/');
  absolute += target.Path();
  return absolute;
}

}  // namespace dd
