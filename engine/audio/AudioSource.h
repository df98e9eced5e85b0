#pragma once
// Plays clips: one main voice (Play, Stop, loop, time) and any number of one-shots over it.
// `isPlaying()` is true while the main voice or any one-shot still sounds; Stop ends them all.
// A one-shot plays at the source's volume times its own scale. Disabling the source (or its
// object) stops it; enabling it plays the clip again when `playOnAwake` is set.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace dd {

class AudioSource : public Component {
  DD_COMPONENT(AudioSource)
 public:
  Asset<AudioClip> clip;
  bool playOnAwake = true;
  bool mute = false;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v);
  [[nodiscard]] bool loop() const { return loop_; }
  void SetLoop(bool on);

  // From the start of `clip`; a main voice already playing is replaced.
  void Play();
  void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  [[nodiscard]] bool isPlaying() const;
  // Seconds into the main voice's clip.
  [[nodiscard]] float time() const;
  void SetTime(float seconds);

 private:
  [[nodiscard]] float effectiveVolume() const { return mute ? 0.0f : volume_; }
  AudioMixer* mixer() const;

  float volume_ = 1.0f;
  bool loop_ = false;
  AudioMixer::VoiceId main_ = 0;
};

}  // namespace dd
