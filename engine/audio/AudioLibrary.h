#pragma once
// The shared clips, one per recipe: synthesised on first use and kept (see ClipRecipe). Keyed by
// the canonical recipe, so two spellings of one sound share a clip; lookups by path are cached,
// failed ones included (one warning per bad path). Thread-safe.
//
// Content that names a clip only checks that its recipe reads, and hands it to Prepare: a worker
// thread synthesises it while the game goes on, so neither a scene load nor the first play waits
// for it (a play that comes first synthesises it there and then).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipe.h"

namespace dd {

class AudioLibrary {
 public:
  static AudioLibrary& Global();

  AudioLibrary() = default;
  ~AudioLibrary();
  AudioLibrary(const AudioLibrary&) = delete;
  AudioLibrary& operator=(const AudioLibrary&) = delete;

  // Null (warned once per path) when the path is not a valid recipe.
  std::shared_ptr<AudioClip> GetClip(std::string_view path);
  std::shared_ptr<AudioClip> GetClip(const ClipRecipe& recipe);
  // Synthesises the clip at `path` on the worker thread, unless it is made already.
  void Prepare(std::string_view path);
  [[nodiscard]] std::size_t clipCount() const;
  // Forgets every clip, and the clips still waiting to be prepared.
  void Clear();

  // Installs the loader of Asset<AudioClip>.
  static void RegisterLoader();

 private:
  // Looked up by the path as given: a clip asked for again in play makes no key.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::shared_ptr<AudioClip> ClipLocked(const ClipRecipe& recipe);
  void WorkerLoop();

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;  // by canonical recipe
  std::unordered_map<std::string, std::shared_ptr<AudioClip>, PathHash, std::equal_to<>>
      paths_;  // by path as written
  std::uint64_t generation_ = 0;  // counts Clear calls, so a job queued before one is dropped

  std::mutex jobsMutex_;
  std::condition_variable jobsCv_;
  std::deque<std::pair<std::string, std::uint64_t>> jobs_;  // path, generation
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace dd
