#pragma once
// The voices playing in one world, and what has been played. Audio sources start and stop voices
// here; the front end's audio callback pulls the mix with Mix(), from its own thread.
//
// Time: a voice's position advances with real time, not the game's time scale. Until the first
// Mix() call (headless runs, tests) positions advance by the real frame time in each frame's
// input phase; once a device pulls samples, Mix() advances them by what it renders, so what
// `isPlaying` and `time` report is what is heard. A global pause holds every voice where it is
// (and Mix renders silence); voices started while paused wait.
//
// Every start is recorded (clip, source, volume, world time, one-shot or not) for tests and
// headless checks; the record keeps the latest `recordLimit` entries.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/PlayLog.h"
#include "engine/scene/World.h"

namespace dd {

class AudioSource;

class AudioMixer final : public WorldSystem {
 public:
  using VoiceId = std::uint64_t;
  static constexpr std::size_t kMaxVoices = 64;

  explicit AudioMixer(World& world);
  static AudioMixer& Install(World& world);
  static AudioMixer& Of(World& world);

  // ---- voices (main thread) ----
  // With every voice busy the oldest one-shot (else the oldest voice) makes room.
  VoiceId Start(const AudioSource* owner, std::shared_ptr<AudioClip> clip, float scale,
                float sourceVolume, bool loop, bool oneShot, const std::string& sourceName);
  void Stop(VoiceId id);
  void StopAllOf(const AudioSource* owner);
  void SetSourceVolume(const AudioSource* owner, float volume);
  void SetLoop(VoiceId id, bool loop);
  void PauseVoice(VoiceId id, bool paused);
  [[nodiscard]] bool IsPlaying(VoiceId id) const;
  [[nodiscard]] bool IsAnyPlaying(const AudioSource* owner) const;
  // Seconds into the voice's clip; 0 for a voice that has ended.
  [[nodiscard]] float TimeOf(VoiceId id) const;
  void Seek(VoiceId id, float seconds);
  [[nodiscard]] std::size_t activeVoiceCount() const;

  // ---- the listener ----
  void SetPaused(bool paused);
  [[nodiscard]] bool paused() const { return paused_.load(); }
  void SetMasterVolume(float volume);
  [[nodiscard]] float masterVolume() const { return masterVolume_.load(); }

  // ---- what was played ----
  [[nodiscard]] const PlayLog& plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  std::size_t recordLimit = 4096;

  // ---- output (any thread) ----
  // Mono samples of every active voice, mixed at `sampleRate` into `out`, clamped to -1..1.
  void Mix(float* out, int frames, int sampleRate);

  void OnInput() override;

 private:
  struct Voice {
    VoiceId id = 0;
    const AudioSource* owner = nullptr;
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // in clip samples
    float scale = 1.0f;
    float sourceVolume = 1.0f;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
  };
  Voice* Find(VoiceId id);
  [[nodiscard]] const Voice* Find(VoiceId id) const;
  // Moves voices on by `seconds`; those that end are removed.
  void AdvanceLocked(double seconds);

  World& world_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::atomic<bool> deviceDriven_{false};
  std::atomic<bool> paused_{false};
  std::atomic<float> masterVolume_{1.0f};
  PlayLog plays_{recordLimit};
};

// Installs the audio systems in a new world.
inline void InstallAudioSystems(World& world) { AudioMixer::Install(world); }

}  // namespace dd
