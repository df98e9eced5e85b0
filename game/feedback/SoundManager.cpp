/*
 * Looks a requested sound up in the authored table and plays it on one of two audio sources.
 * Volume is the stored setting times the caller's level, read as a sound starts, so music already
 * playing takes a changed setting at the next PlayBG. PlayOnShot and the delayed call it leaves
 * behind share each entry's canSound flag.
 */
#include "game/feedback/SoundManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentValidators.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"

namespace dd::game {

void SoundManager::Fields(FieldVisitor& f) {
  f("soundData", soundData);
  f("OneShotSound", OneShotSound);
  f("BgSound", BgSound);
}

void SoundManager::OnCreate() {
  if (Instance && Instance != this) {
    duplicate_ = true;
    // Returning here keeps a later copy from surviving loads or restarting the music.
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().KeepAcrossLoads(&gameObject());
  PlayBG(SoundType::BG, 0.5f);
}

void SoundManager::OnDestroy() {
  // A copy being destroyed must not clear the surviving manager's pointer.
  if (Instance == this) Instance = nullptr;
}

void SoundManager::PlayOnShot(SoundType type, float vol) {
  for (std::size_t i = 0; i < soundData.size(); ++i) {
    SoundClass& entry = soundData[i];
    // With two ready entries of a type, two calls within 0.1 s play both and a third is dropped.
    if (entry.Type != type || !entry.canSound || !entry.clip) continue;
    OneShotSound->PlayOneShot(entry.clip, static_cast<float>(GameData::SoundVolume()) * vol);
    entry.canSound = false;
    // Captures the index because a reference would dangle if the table reallocated; the table must
    // not shrink during the rest.
    DelayedCall([this, i] { soundData[i].canSound = true; }, kCoolDown);
    return;
  }
}

void SoundManager::PlayBG(SoundType type, float vol) {
  for (const SoundClass& entry : soundData) {
    if (entry.Type != type) continue;
    if (BgSound->clip.path != entry.clip.path) BgSound->clip = entry.clip;
    BgSound->SetVolume(static_cast<float>(GameData::MusicVolume()) * vol);
    BgSound->SetLoop(true);
    BgSound->Play();
    return;
  }
}

void SoundManager::StopBG() {
  if (BgSound->isPlaying()) BgSound->Stop();
}

std::vector<SoundType> SoundManager::MissingTypes() const {
  std::vector<SoundType> missing;
  // Relies on the enum running without gaps from 0 to kSoundTypeCount - 1.
  for (int t = 0; t < kSoundTypeCount; ++t) {
    bool found = false;
    for (const SoundClass& entry : soundData)
      found = found || (static_cast<int>(entry.Type) == t && !entry.clip.empty());
    if (!found) missing.push_back(static_cast<SoundType>(t));
  }
  return missing;
}

void SoundManager::Validate(Component& component, ValidatorReport& report) {
  for (SoundType t : static_cast<SoundManager&>(component).MissingTypes())
    report.Error("soundData", "no entry with a clip plays " + EnumName(t));
}

void PlayButtonClick() {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::ButtonClick, 1.0f);
}

}  // namespace dd::game
