#pragma once
// Sounds are synthesised once from small recipes, written as a path or as JSON:
//   sound:tone?wave=sine&freq=660&duration=0.15              a steady pitch
//   sound:sweep?wave=square&from=300&to=900&duration=0.3      a glide (curve=exp|linear)
//   sound:noise?duration=0.4&cutoff=2000                      a hiss, low-passed below `cutoff` Hz
//   sound:notes?wave=triangle&notes=72,76,79,84&note=0.12     a jingle of MIDI notes
//   sound:{"kind": "tone", "freq": 660, "duration": 0.15}    the same keys as JSON
// Every kind takes the envelope attack, decay, sustain (a level 0..1) and release (seconds; for
// notes, per note) and a volume 0..1. Waves: sine, square, triangle, saw, noise. Clips are 44100
// samples a second, mono; noise is seeded from the recipe, so a recipe always gives the same
// samples.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(ClipKind, Tone, Sweep, Noise, Notes)
DD_ENUM(Waveform, Sine, Square, Triangle, Saw, Noise)

struct ClipRecipe {
  ClipKind kind = ClipKind::Tone;
  Waveform wave = Waveform::Sine;
  float frequency = 440.0f;     // tone; sweep start
  float endFrequency = 440.0f;  // sweep end
  bool exponentialSweep = true;
  float duration = 0.2f;        // all but notes
  std::vector<int> notes;       // MIDI numbers (69 = 440 Hz)
  float noteLength = 0.15f;
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.8f;
  float release = 0.05f;
  float volume = 0.8f;
  float cutoff = 0.0f;          // low-pass, Hz; 0 = none

  // Null (with a warning naming the recipe) when it cannot be read; bad values are warned about
  // and replaced by their defaults.
  static std::optional<ClipRecipe> Parse(std::string_view path);
  [[nodiscard]] std::string Canonical() const;
  [[nodiscard]] float length() const;
  [[nodiscard]] AudioClip Synthesize() const;
};

}  // namespace dd
