#pragma once
// How content names scene objects in references: by a path relative to the root of the template
// being read ("Left/Collider", "." for the root itself), by a path whose first segment is one of a
// scene's root objects, or by an absolute world path ("/Canvas/GamePlay").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace dd {

class ReferencePaths;
class SceneObject;
class World;

struct RefScope {
  SceneObject* root = nullptr;                        // template: paths are relative to it
  const std::vector<SceneObject*>* roots = nullptr;   // scene: the first segment names a root
  World* world = nullptr;                             // allows absolute "/..." paths
  bool allowRefs = true;                              // data assets hold no references
  // False in the validator's scratch world, where absolute paths cannot be checked.
  bool checkAbsolute = true;
  // Text keys for the tables of content names (paths here, field names in FieldReader): the
  // length and the last 16 bytes.
  struct PathHash {
    std::size_t operator()(std::string_view path) const noexcept;
  };
  // Paths already resolved in a scope, while its objects neither move nor get renamed (a
  // template's field pass): the character models name the same bones from dozens of renderers.
  // A path the template was compiled with is found by its number (ReferencePaths); any other by
  // its text, in an open table whose keys view the content document's strings, which outlive
  // the pass. Clear keeps the room, so that a pass allocates nothing once the tables have grown.
  class PathCache {
   public:
    // Starts a pass over a document whose reference paths are `paths` (null when unknown).
    void Clear(const ReferencePaths* paths = nullptr);
    // Where the object for one of the document's own paths is kept (null until found); null for
    // a path the document was not compiled with.
    [[nodiscard]] SceneObject** SlotOf(std::string_view path);
    [[nodiscard]] SceneObject* Find(std::string_view path, std::size_t hash) const;
    void Insert(std::string_view path, std::size_t hash, SceneObject* object);
    [[nodiscard]] std::size_t size() const { return used_; }

    // The objects of one of the document's lists of plain references (ReferencePaths), when the
    // pass has resolved that list whole before; null otherwise. `number` is the list's number,
    // kNone for an array the document was not compiled with.
    [[nodiscard]] SceneObject* const* ListOf(const Json* array, std::uint32_t& number) const;
    // Room for the `n` objects of list `number`, resolved whole; valid until the next call.
    [[nodiscard]] SceneObject** KeepList(std::uint32_t number, std::size_t n);

   private:
    struct Entry {
      const char* text = nullptr;
      std::size_t size = 0;
      std::size_t hash = 0;
      SceneObject* object = nullptr;
      std::uint32_t pass = 0;  // the entry belongs to the pass of this number
    };
    void Grow();
    const ReferencePaths* paths_ = nullptr;
    std::vector<SceneObject*> byNumber_;
    std::vector<std::uint32_t> listAt_;  // by list number: 1 + where its objects start, 0: none yet
    std::vector<SceneObject*> listObjects_;
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
    std::uint32_t pass_ = 1;
  };
  PathCache* resolved = nullptr;

  // The object `path` names, or null.
  [[nodiscard]] SceneObject* Resolve(std::string_view path) const;
  // The path that names `target` here: relative when it is inside, "/" + world path otherwise.
  [[nodiscard]] std::string PathOf(const SceneObject& target) const;

 private:
  [[nodiscard]] SceneObject* Walk(std::string_view path) const;
};

}  // namespace dd
