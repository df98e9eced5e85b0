/*
 * Turns reference paths into scene objects and objects back into paths. Resolve hands absolute
 * paths to the world and the rest to Walk, going through the pass cache when one is attached. That
 * cache tries the path's document number first, then an open hash table keyed by text. Clear has
 * to open each pass, since the kept pointers and viewed text hold for one pass.
 */
#include "engine/content/RefScope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/content/ReferencePaths.h"
#include "engine/scene/World.h"

namespace dd {

// Bone paths share long beginnings ("Hips/Spine/Chest/...") and differ near the end, so the
// length and the last bytes tell them apart; hashing every byte cost as much as the walk saved.
std::size_t RefScope::PathHash::operator()(std::string_view path) const noexcept {
  // Zeroed so that a path under 16 bytes hashes the same each time: "Hips" fills four bytes and
  // the other twelve stay 0.
  std::uint64_t tail[2] = {0, 0};
  if (path.size() >= sizeof tail) {
    // Fixed-size copies compile to two loads; the copy of a shorter tail calls memcpy.
    std::memcpy(tail, path.data() + path.size() - sizeof tail, sizeof tail);
  } else if (!path.empty()) {
    std::memcpy(tail, path.data(), path.size());
  }
  // Mixing in the length separates two long paths that end in the same 16 bytes.
  std::uint64_t h = (tail[0] ^ (path.size() * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ tail[1] ^ (h >> 29)) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Linear probing stops at the first slot not of this pass. Nothing is removed during a pass, so
// such a slot proves the path absent, and the table being at most half full guarantees there is
// one.
SceneObject* RefScope::PathCache::Find(std::string_view path, std::size_t hash) const {
  if (entries_.empty()) return nullptr;
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Entry& e = entries_[at];
    if (e.pass != pass_) return nullptr;
    if (e.hash == hash && e.size == path.size() && std::memcmp(e.text, path.data(), path.size()) == 0)
      return e.object;
  }
}

// Does not look for an existing entry, so call it only after Find has missed. The entry keeps a
// view of the path's text, not a copy.
void RefScope::PathCache::Insert(std::string_view path, std::size_t hash, SceneObject* object) {
  // Keeps the table at most half full: with 256 slots the 128th entry still fits, and the 129th
  // (258 > 256) doubles it first.
  if ((used_ + 1) * 2 > entries_.size()) Grow();
  const std::size_t mask = entries_.size() - 1;
  std::size_t at = hash & mask;
  while (entries_[at].pass == pass_) at = (at + 1) & mask;
  entries_[at] = Entry{path.data(), path.size(), hash, object, pass_};
  ++used_;
}

// A longer table has another mask, so live entries are placed anew by their stored hash. Entries
// of earlier passes are dropped; they were not counted in used_, which therefore stays right.
void RefScope::PathCache::Grow() {
  std::vector<Entry> old(std::max<std::size_t>(entries_.size() * 2, 256));
  old.swap(entries_);
  const std::size_t mask = entries_.size() - 1;
  for (const Entry& e : old) {
    if (e.pass != pass_) continue;
    std::size_t at = e.hash & mask;
    while (entries_[at].pass == pass_) at = (at + 1) & mask;
    entries_[at] = e;
  }
}

// The pointer leads into byNumber_, so it holds until the next Clear.
SceneObject** RefScope::PathCache::SlotOf(std::string_view path) {
  if (!paths_) return nullptr;
  const std::uint32_t number = paths_->Find(path);
  return number == ReferencePaths::kNone ? nullptr : &byNumber_[number];
}

SceneObject* const* RefScope::PathCache::ListOf(const Json* array, std::uint32_t& number) const {
  number = paths_ ? paths_->FindList(array) : ReferencePaths::kNone;
  if (number == ReferencePaths::kNone || listAt_[number] == 0) return nullptr;
  return listObjects_.data() + (listAt_[number] - 1);
}

// Keeps an offset rather than a pointer, because a later resize can move the objects. With 5
// objects already held, a list of 3 starts at 5 and stores 6; ListOf takes the 1 off again.
SceneObject** RefScope::PathCache::KeepList(std::uint32_t number, std::size_t n) {
  const std::size_t at = listObjects_.size();
  listObjects_.resize(at + n);
  listAt_[number] = static_cast<std::uint32_t>(at + 1);
  return listObjects_.data() + at;
}

void RefScope::PathCache::Clear(const ReferencePaths* paths) {
  paths_ = paths;
  byNumber_.assign(paths ? paths->size() : 0, nullptr);
  listAt_.assign(paths ? paths->listCount() : 0, 0);
  listObjects_.clear();
  used_ = 0;
  // Raising the pass number makes the whole text table stale at once, without touching its slots.
  if (++pass_ != 0) return;
  // The pass number wrapped: forget every entry's.
  for (Entry& e : entries_) e.pass = 0;
  // Restarts at 1, as 0 marks a slot that was never filled.
  pass_ = 1;
}

SceneObject* RefScope::Resolve(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return world ? world->Find(path.substr(1)) : nullptr;
  if (!resolved) return Walk(path);
  if (SceneObject** known = resolved->SlotOf(path)) {
    // Null means not found so far, so a path that fails is walked again at each request. The text
    // table likewise keeps hits only.
    if (!*known) *known = Walk(path);
    return *known;
  }
  const std::size_t hash = PathHash{}(path);
  if (SceneObject* known = resolved->Find(path, hash)) return known;
  SceneObject* found = Walk(path);
  if (found) resolved->Insert(path, hash, found);
  return found;
}

SceneObject* RefScope::Walk(std::string_view path) const {
  while (path.starts_with("./")) path.remove_prefix(2);
  // A root list takes precedence over a single root. Roots may share a name, so a match whose
  // remaining path leads nowhere does not end the search.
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

// Climbs from the target to the root, gathering names on the way, then joins them in reverse:
// Collider, Left becomes "Left/Collider". Reaching the top without meeting the root means the
// target lies outside, and the absolute form is used.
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
