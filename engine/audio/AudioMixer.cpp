/*
 * Keeps a world's sounding voices in one vector and turns them into samples. The main thread adds,
 * removes and adjusts voices while Mix reads and advances them on the audio thread, so mutex_
 * guards the vector; the pause flag and master volume are atomics and need no lock. OnInput moves
 * positions until Mix is first given a buffer to fill, and from then on Mix alone does. The
 * vector's order means nothing, since a removal may swap the last voice into the gap; age is read
 * from ids.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace dd {

// Start makes room before it adds, so the vector never outgrows this and never reallocates.
AudioMixer::AudioMixer(World& world) : world_(world) { voices_.reserve(kMaxVoices); }

AudioMixer& AudioMixer::Install(World& world) {
  // A second install returns the mixer already there, with its voices and settings.
  if (AudioMixer* m = world.GetSystem<AudioMixer>()) return *m;
  return world.AddSystem<AudioMixer>(world);
}

AudioMixer& AudioMixer::Of(World& world) {
  AudioMixer* m = world.GetSystem<AudioMixer>();
  DD_ASSERT(m, "the world has no AudioMixer: call dd::InstallAudioSystems(world) when making it");
  return *m;
}

// Callers hold mutex_, and the pointer is good only until voices_ next changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioMixer::VoiceId AudioMixer::Start(const AudioSource* owner, std::shared_ptr<AudioClip> clip,
                                      float scale, float sourceVolume, bool loop, bool oneShot,
                                      const std::string& sourceName) {
  // Ids count up from 1, so 0 can stand for no voice.
  if (!clip) return 0;
  if (recordLimit == 0) {
    plays_.clear();
  } else {
    // Filled in place: the entry's source text keeps its room from the start it held before.
    PlayRecord& rec = plays_.Next(recordLimit);
    rec.clipHeld = clip;
    rec.clip = clip->name;
    rec.source.assign(sourceName);
    rec.volume = scale * sourceVolume;
    rec.time = world_.time().time;
    rec.frame = world_.time().frameCount;
    rec.oneShot = oneShot;
    rec.loop = loop;
  }

  std::lock_guard<std::mutex> lock(mutex_);
  if (voices_.size() >= kMaxVoices) {
    // One-shots sort before other voices, then lower ids first: among main voice 3 and one-shots 5
    // and 9, 5 is dropped.
    auto victim = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      if (a.oneShot != b.oneShot) return a.oneShot;
      return a.id < b.id;
    });
    LogDebug("all {} voices busy; '{}' makes room", kMaxVoices, clip->name);
    *victim = voices_.back();
    voices_.pop_back();
  }
  Voice v;
  v.id = nextId_++;
  v.owner = owner;
  v.clip = std::move(clip);
  v.scale = scale;
  v.sourceVolume = sourceVolume;
  v.loop = loop;
  v.oneShot = oneShot;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void AudioMixer::StopAllOf(const AudioSource* owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [owner](const Voice& v) { return v.owner == owner; }),
                voices_.end());
}

void AudioMixer::SetSourceVolume(const AudioSource* owner, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    if (v.owner == owner) v.sourceVolume = volume;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixer::PauseVoice(VoiceId id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = Find(id);
  return v && !v->paused;
}

bool AudioMixer::IsAnyPlaying(const AudioSource* owner) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [owner](const Voice& v) { return v.owner == owner && !v.paused; });
}

float AudioMixer::TimeOf(VoiceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = Find(id);
  if (!v || v->clip->sampleRate <= 0) return 0.0f;
  return static_cast<float>(v->position / v->clip->sampleRate);
}

void AudioMixer::Seek(VoiceId id, float seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) {
    const double n = static_cast<double>(v->clip->samples.size());
    // Mix indexes the samples by position, so a seek goes no further than the last one: 5 s into a
    // 44100-sample clip at 44100 Hz lands on 44099.
    v->position = std::clamp(static_cast<double>(seconds) * v->clip->sampleRate, 0.0, std::max(0.0, n - 1));
  }
}

std::size_t AudioMixer::activeVoiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

void AudioMixer::SetPaused(bool paused) { paused_ = paused; }

void AudioMixer::SetMasterVolume(float volume) {
  // std::clamp would let NaN through, so non-finite values become full volume; 1.7 becomes 1.
  masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioMixer::AdvanceLocked(double seconds) {
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    const double n = static_cast<double>(v.clip->samples.size());
    if (!v.paused) v.position += seconds * v.clip->sampleRate;
    if (v.position >= n) {
      // A 1000-sample loop at 990 that moves on by 735 reaches 1725 and wraps to 725. An empty
      // clip is removed even when looping, as fmod by 0 gives NaN.
      if (v.loop && n > 0) {
        v.position = std::fmod(v.position, n);
      } else {
        // The last voice fills the gap, so i stays put to visit it next.
        voices_[i] = std::move(voices_.back());
        voices_.pop_back();
        continue;
      }
    }
    ++i;
  }
}

void AudioMixer::OnInput() {
  if (deviceDriven_.load() || paused_.load()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  AdvanceLocked(world_.time().unscaledDeltaTime);
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
  if (!out || frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  // Set ahead of the pause check, so even a silent block hands the clock to the device.
  deviceDriven_ = true;
  if (sampleRate <= 0 || paused_.load()) return;
  const float master = masterVolume_.load();
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    const std::vector<float>& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    // Clip samples per output sample: a 22050 Hz clip at 44100 Hz output moves 0.5 each time.
    const double step = static_cast<double>(v.clip->sampleRate) / sampleRate;
    bool ended = n <= 0;
    if (!v.paused && !ended) {
      const float gain = v.scale * v.sourceVolume * master;
      for (int f = 0; f < frames; ++f) {
        const auto k = static_cast<std::size_t>(v.position);
        const double frac = v.position - static_cast<double>(k);
        const float a = s[k];
        // Blends neighbouring samples: position 2.25 between 0.4 and 0.8 gives 0.5. After the last
        // sample a loop blends towards its first, other voices towards silence.
        const float b = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : 0.0f);
        out[f] += (a + static_cast<float>(frac) * (b - a)) * gain;
        v.position += step;
        if (v.position >= n) {
          if (!v.loop) {
            ended = true;
            break;
          }
          v.position = std::fmod(v.position, n);
        }
      }
    }
    if (ended) {
      voices_[i] = std::move(voices_.back());
      voices_.pop_back();
      continue;
    }
    ++i;
  }
  // Clamped once, after the voices are summed: 0.7 and 0.7 give 1, not 1.4.
  for (int f = 0; f < frames; ++f) out[f] = std::clamp(out[f], -1.0f, 1.0f);
}

}  // namespace dd
