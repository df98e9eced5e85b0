#include "engine/audio/AudioLibrary.h"

#include "engine/scene/Reflect.h"

namespace dd {

AudioLibrary& AudioLibrary::Global() {
  static AudioLibrary library;
  return library;
}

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
  const std::string key(path);
  auto it = paths_.find(key);
  if (it != paths_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (auto recipe = ClipRecipe::Parse(path)) clip = ClipLocked(*recipe);
  paths_.emplace(key, clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioLibrary::GetClip(const ClipRecipe& recipe) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ClipLocked(recipe);
}

std::size_t AudioLibrary::clipCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clips_.size();
}

void AudioLibrary::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  clips_.clear();
  paths_.clear();
}

void AudioLibrary::RegisterLoader() {
  AssetLoaders::Register(AudioClip::kAssetType, [](const std::string& p) -> std::shared_ptr<void> {
    return Global().GetClip(p);
  });
}

}  // namespace dd
