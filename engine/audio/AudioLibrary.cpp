/*
 * Makes clips from recipes and caches them twice: by path as written and by canonical recipe.
 * GetClip makes a missing clip on the calling thread, while Prepare queues the path for a worker
 * that fills the same maps. mutex_ guards the maps and the generation, jobsMutex_ the queue and
 * the stop flag; the two are not held together, so they need no locking order.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/content/ResourceLibrary.h"
#include "engine/scene/Reflect.h"

namespace dd {

AudioLibrary& AudioLibrary::Global() {
  static AudioLibrary library;
  return library;
}

// The caller must hold mutex_. Calling GetClip from here would lock it a second time, and the
// mutex is not recursive.
std::shared_ptr<AudioClip> AudioLibrary::ClipLocked(const ClipRecipe& recipe) {
  const std::string key = recipe.Canonical();
  auto it = clips_.find(key);
  if (it != clips_.end()) return it->second;
  auto clip = std::make_shared<AudioClip>(recipe.Synthesize());
  clips_.emplace(key, clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioLibrary::GetClip(std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = paths_.find(path);
  if (it != paths_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (auto recipe = ClipRecipe::Parse(path)) clip = ClipLocked(*recipe);
  paths_.emplace(std::string(path), clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioLibrary::GetClip(const ClipRecipe& recipe) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ClipLocked(recipe);
}

AudioLibrary::~AudioLibrary() {
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep. The lock is released before join because the worker needs it to wake.
    stopping_ = true;
    jobs_.clear();
  }
  jobsCv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void AudioLibrary::Prepare(std::string_view path) {
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paths_.contains(path)) return;
    generation = generation_;
  }
  std::lock_guard<std::mutex> lock(jobsMutex_);
  if (stopping_) return;
  jobs_.emplace_back(std::string(path), generation);
  // Started by the first job; jobsMutex_ is held, so two callers cannot both start one.
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  jobsCv_.notify_one();
}

void AudioLibrary::WorkerLoop() {
  for (;;) {
    std::pair<std::string, std::uint64_t> job;
    {
      std::unique_lock<std::mutex> lock(jobsMutex_);
      jobsCv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A job queued at generation 0 is dropped once Clear has made it 1. The path check drops
    // duplicates and paths GetClip reached first.
    if (job.second != generation_ || paths_.count(job.first)) continue;
    std::shared_ptr<AudioClip> clip;
    if (auto recipe = ClipRecipe::Parse(job.first)) clip = ClipLocked(*recipe);
    paths_.emplace(std::move(job.first), std::move(clip));
  }
}

std::size_t AudioLibrary::clipCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clips_.size();
}

void AudioLibrary::Clear() {
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    jobs_.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ++generation_;
  // Clips still held elsewhere live on through their shared_ptr.
  clips_.clear();
  paths_.clear();
}

void AudioLibrary::RegisterLoader() {
  AssetLoaders::Register(AudioClip::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetClip(p);
  });
  // Content checks ask only whether a recipe reads (every recipe that reads synthesises); the
  // clip is made on the worker meanwhile rather than while the scene that names it loads.
  ResourceLibrary::RegisterAssetCheck(AudioClip::kAssetType, [](const ResourceLibrary& library, const std::string& p) {
    if (!ResourceLibrary::IsRecipe(p)) return library.Exists(p);
    if (!ClipRecipe::Parse(p)) return false;
    Global().Prepare(p);
    return true;
  });
}

}  // namespace dd
