#pragma once
// The shared clips, one per recipe: synthesised on first use and kept (see ClipRecipe). Keyed by
// the canonical recipe, so two spellings of one sound share a clip; lookups by path are cached,
// failed ones included (one warning per bad path). Thread-safe.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipe.h"

namespace dd {

class AudioLibrary {
 public:
  static AudioLibrary& Global();

  // Null (warned once per path) when the path is not a valid recipe.
  std::shared_ptr<AudioClip> GetClip(std::string_view path);
  std::shared_ptr<AudioClip> GetClip(const ClipRecipe& recipe);
  [[nodiscard]] std::size_t clipCount() const;
  void Clear();

  // Installs the loader of Asset<AudioClip>.
  static void RegisterLoader();

 private:
  std::shared_ptr<AudioClip> ClipLocked(const ClipRecipe& recipe);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;  // by canonical recipe
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> paths_;  // by path as written
};

}  // namespace dd
