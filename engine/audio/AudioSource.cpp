/*
 * Turns a component's play requests into mixer voices. Play keeps the id it gets in main_, which
 * Pause, SetTime and SetLoop then act on, while one-shot ids are dropped, leaving those voices
 * reachable only through their owner. main_ may outlive its voice; the mixer ignores ids it no
 * longer holds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void AudioSource::Fields(FieldVisitor& f) {
  f("clip", clip);
  f("volume", volume_);
  f("loop", loop_);
  f("playOnAwake", playOnAwake);
  f("mute", mute);
}

AudioMixer* AudioSource::mixer() const { return &AudioMixer::Of(world()); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Looked up without Of, whose assert would fire in a world that has no mixer.
  if (AudioMixer* m = world().GetSystem<AudioMixer>()) m->StopAllOf(this);
  main_ = 0;
}

void AudioSource::SetVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
  if (AudioMixer* m = world().GetSystem<AudioMixer>()) m->SetSourceVolume(this, effectiveVolume());
}

void AudioSource::SetLoop(bool on) {
  loop_ = on;
  if (main_)
    if (AudioMixer* m = world().GetSystem<AudioMixer>()) m->SetLoop(main_, on);
}

void AudioSource::Play() {
  AudioMixer* m = mixer();
  if (main_) m->Stop(main_);
  // A null clip gives id 0, so the old voice is gone and no main voice remains.
  main_ = m->Start(this, clip.shared(), 1.0f, effectiveVolume(), loop_, false, gameObject().Path());
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  PlayOneShot(oneShot.shared(), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  // A negative scale becomes 0: the voice still runs, silently.
  mixer()->Start(this, std::move(oneShot), std::max(0.0f, volumeScale), effectiveVolume(), false, true,
                 gameObject().Path());
}

void AudioSource::Stop() {
  mixer()->StopAllOf(this);
  main_ = 0;
}

void AudioSource::Pause() {
  // Only the main voice is held; one-shots play on.
  if (main_) mixer()->PauseVoice(main_, true);
}

void AudioSource::UnPause() {
  if (main_) mixer()->PauseVoice(main_, false);
}

bool AudioSource::isPlaying() const {
  const AudioMixer* m = world().GetSystem<AudioMixer>();
  return m && m->IsAnyPlaying(this);
}

float AudioSource::time() const {
  const AudioMixer* m = world().GetSystem<AudioMixer>();
  return m && main_ ? m->TimeOf(main_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (main_) mixer()->Seek(main_, seconds);
}

}  // namespace dd
