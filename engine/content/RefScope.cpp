#include "engine/content/RefScope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/scene/World.h"

namespace dd {

// Bone paths share long beginnings ("Hips/Spine/Chest/...") and differ near the end, so the
// length and the last bytes tell them apart; hashing every byte cost as much as the walk saved.
std::size_t RefScope::PathHash::operator()(std::string_view path) const noexcept {
  std::uint64_t tail[2] = {0, 0};
  const std::size_t n = std::min(path.size(), sizeof tail);
  std::memcpy(tail, path.data() + path.size() - n, n);
  std::uint64_t h = (tail[0] ^ (path.size() * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ tail[1] ^ (h >> 29)) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

SceneObject* RefScope::Resolve(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return world ? world->Find(path.substr(1)) : nullptr;
  if (!resolved) return Walk(path);
  if (auto it = resolved->find(path); it != resolved->end()) return it->second;
  SceneObject* found = Walk(path);
  if (found) resolved->emplace(path, found);
  return found;
}

SceneObject* RefScope::Walk(std::string_view path) const {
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
