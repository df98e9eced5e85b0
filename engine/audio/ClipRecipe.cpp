/*
 * Reads a sound recipe from text and renders it to samples. Parse first rewrites the JSON form as
 * a path, so both forms go through the same key lookups and range checks. Synthesize then works
 * one sample at a time: wave, low-pass, envelope, volume. Canonical's text both names the clip and
 * seeds its noise, so a change to that format changes the noise samples too.
 */
#include "engine/audio/ClipRecipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/RecipeText.h"

namespace dd {
namespace {

// Caps durations, envelope times and whole note lists, which holds a parsed recipe to 2,646,000
// samples at 44100 a second.
constexpr float kMaxSeconds = 60.0f;

std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}
std::string Lowered(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// The JSON form read as the path form: {"kind": "tone", "freq": 660} is sound:tone?freq=660.
std::optional<std::string> JsonAsPath(std::string_view path) {
  const auto doc = nlohmann::json::parse(path.substr(6), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogWarn("sound recipe '{}': not a JSON object", path);
    return std::nullopt;
  }
  std::string kind = "tone";
  std::string query;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    std::string text;
    if (v.is_string()) text = v.get<std::string>();
    else if (v.is_boolean()) text = v.get<bool>() ? "1" : "0";
    else if (v.is_number()) text = fmt::format("{}", v.get<double>());
    else if (v.is_array()) {
      for (const auto& e : v) {
        if (!text.empty()) text += ',';
        text += e.is_number() ? fmt::format("{}", e.get<double>()) : e.dump();
      }
    } else {
      LogWarn("sound recipe '{}': '{}' has an unsupported value", path, it.key());
      continue;
    }
    // Kept aside because nlohmann's default object iterates in key order, so duration and freq
    // come before kind, which has to stand in front of the query.
    if (it.key() == "kind") {
      kind = text;
      continue;
    }
    query += (query.empty() ? "?" : "&") + it.key() + "=" + text;
  }
  return "sound:" + kind + query;
}

// Every 12 notes double the pitch: 69 gives 440 Hz and 81 gives 880.
float Midi(int note) { return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f); }

// Phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at 0
// to 1 at 0.5 and back. Noise ignores phase and steps rng, which must not be 0, since shifts and
// xors would keep it there.
float Wave(Waveform w, float phase, std::uint32_t& rng) {
  const float p = phase - std::floor(phase);
  switch (w) {
    case Waveform::Sine: return std::sin(2.0f * kPi * p);
    case Waveform::Square: return p < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    case Waveform::Saw: return 2.0f * p - 1.0f;
    case Waveform::Noise: break;
  }
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng) / 2147483648.0f - 1.0f;
}

}  // namespace

std::optional<ClipRecipe> ClipRecipe::Parse(std::string_view path) {
  // Declared out here because path becomes a view into it and is used to the end.
  std::string expanded;
  if (path.size() > 6 && path.substr(0, 7) == "sound:{") {
    auto p = JsonAsPath(path);
    if (!p) return std::nullopt;
    expanded = *p;
    path = expanded;
  }
  auto text = RecipeText::Parse(path, "sound");
  if (!text) return std::nullopt;
  ClipRecipe r;
  if (!EnumFromName(Capitalised(text->kind()), r.kind)) {
    LogWarn("sound recipe '{}': unknown kind '{}' (tone, sweep, noise, notes)", path, text->kind());
    return std::nullopt;
  }
  const auto ranged = [&](const char* key, float fallback, float lo, float hi) {
    const float v = text->Float(key, fallback);
    // A value out of range is replaced, not clamped: volume=1.5 gives the default 0.8.
    if (v < lo || v > hi) {
      LogWarn("sound recipe '{}': '{}' must be in {}..{}; using {}", path, key, lo, hi, fallback);
      return fallback;
    }
    return v;
  };
  const std::string wave = text->Text("wave", r.kind == ClipKind::Noise ? "noise" : "sine");
  if (!EnumFromName(Capitalised(wave), r.wave)) {
    LogWarn("sound recipe '{}': unknown wave '{}'; using sine", path, wave);
    r.wave = Waveform::Sine;
  }
  switch (r.kind) {
    case ClipKind::Tone:
      r.frequency = r.endFrequency = ranged("freq", 440.0f, 1.0f, 20000.0f);
      break;
    case ClipKind::Sweep:
      r.frequency = ranged("from", 220.0f, 1.0f, 20000.0f);
      r.endFrequency = ranged("to", 880.0f, 1.0f, 20000.0f);
      r.exponentialSweep = text->Text("curve", "exp") != "linear";
      break;
    case ClipKind::Noise:
      r.wave = Waveform::Noise;
      r.cutoff = ranged("cutoff", 0.0f, 0.0f, 20000.0f);
      break;
    case ClipKind::Notes: {
      r.noteLength = ranged("note", 0.15f, 0.01f, 10.0f);
      const std::string list = text->Text("notes", "");
      std::size_t start = 0;
      while (start < list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const long n = std::strtol(item.c_str(), &end, 10);
        // The empty test is needed because strtol on an empty string also stops at the terminator
        // and would yield note 0. In 72,,7x,76 the two middle items are skipped; a trailing comma
        // adds none.
        if (item.empty() || *end != '\0' || n < 0 || n > 127)
          LogWarn("sound recipe '{}': note '{}' is not a MIDI number 0..127; skipped", path, item);
        else
          r.notes.push_back(static_cast<int>(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (r.notes.empty()) {
        LogWarn("sound recipe '{}': no notes", path);
        return std::nullopt;
      }
      if (static_cast<float>(r.notes.size()) * r.noteLength > kMaxSeconds) {
        LogWarn("sound recipe '{}': longer than {} s", path, kMaxSeconds);
        return std::nullopt;
      }
      break;
    }
  }
  if (r.kind != ClipKind::Notes) r.duration = ranged("duration", 0.2f, 0.001f, kMaxSeconds);
  r.attack = ranged("attack", r.attack, 0.0f, kMaxSeconds);
  r.decay = ranged("decay", r.decay, 0.0f, kMaxSeconds);
  r.sustain = ranged("sustain", r.sustain, 0.0f, 1.0f);
  r.release = ranged("release", r.release, 0.0f, kMaxSeconds);
  r.volume = ranged("volume", r.volume, 0.0f, 1.0f);
  if (r.kind != ClipKind::Noise && text->Has("cutoff")) r.cutoff = ranged("cutoff", 0.0f, 0.0f, 20000.0f);
  text->WarnUnused();
  return r;
}

// Writes out defaults as well, so sound:tone and sound:tone?freq=440 give the same text.
std::string ClipRecipe::Canonical() const {
  std::string s = "sound:" + Lowered(EnumName(kind)) + "?wave=" + Lowered(EnumName(wave));
  switch (kind) {
    case ClipKind::Tone: s += fmt::format("&freq={}", frequency); break;
    case ClipKind::Sweep:
      s += fmt::format("&from={}&to={}&curve={}", frequency, endFrequency, exponentialSweep ? "exp" : "linear");
      break;
    case ClipKind::Noise: break;
    case ClipKind::Notes: {
      s += "&notes=";
      for (std::size_t i = 0; i < notes.size(); ++i) s += (i ? "," : "") + std::to_string(notes[i]);
      s += fmt::format("&note={}", noteLength);
      break;
    }
  }
  if (kind != ClipKind::Notes) s += fmt::format("&duration={}", duration);
  s += fmt::format("&attack={}&decay={}&sustain={}&release={}&volume={}&cutoff={}", attack, decay,
                   sustain, release, volume, cutoff);
  return s;
}

float ClipRecipe::length() const {
  return kind == ClipKind::Notes ? static_cast<float>(notes.size()) * noteLength : duration;
}

AudioClip ClipRecipe::Synthesize() const {
  AudioClip clip;
  clip.name = Canonical();
  const float rate = static_cast<float>(AudioClip::kSampleRate);
  const auto total = static_cast<std::size_t>(std::lround(length() * rate));
  clip.samples.resize(total);
  // Deterministic noise: the seed is a hash of the recipe.
  std::uint32_t rng = 2166136261u;
  for (char c : clip.name) rng = (rng ^ static_cast<unsigned char>(c)) * 16777619u;
  if (rng == 0) rng = 1;
  const float segment = kind == ClipKind::Notes ? noteLength : duration;
  // At least 1, as i is divided by it below.
  const auto perSegment = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(segment * rate)));
  // The share of the gap to the new sample closed at each step: about 0.25 for a 2000 Hz cutoff,
  // and 1, which filters nothing, for 0.
  const float alpha = cutoff > 0 ? 1.0f - std::exp(-2.0f * kPi * cutoff / rate) : 1.0f;
  double phase = 0.0;
  float filtered = 0.0f;
  for (std::size_t i = 0; i < total; ++i) {
    // Rounding the note length can leave samples over at the end; they go to the last note. With
    // no notes total is 0, so size() - 1 is never reached.
    const std::size_t seg = std::min(i / perSegment, kind == ClipKind::Notes ? notes.size() - 1 : std::size_t{0});
    const float t = static_cast<float>(i - seg * perSegment) / rate;  // time within the segment
    float freq = frequency;
    if (kind == ClipKind::Notes) {
      freq = Midi(notes[seg]);
    } else if (kind == ClipKind::Sweep) {
      const float k = duration > 0 ? t / duration : 0.0f;
      // Halfway from 220 to 880 the exponential curve is at 440 and the linear one at 550.
      freq = exponentialSweep ? frequency * std::pow(endFrequency / frequency, k)
                              : frequency + (endFrequency - frequency) * k;
    }
    float env = 1.0f;
    // With attack 0.005, decay 0.05 and sustain 0.8, t = 0.03 gives 0.9. A zero decay leaves its
    // branch unreachable, so nothing divides by 0.
    if (t < attack) env = attack > 0 ? t / attack : 1.0f;
    else if (t < attack + decay) env = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else env = sustain;
    // Multiplies whichever stage is running, so a segment shorter than its attack still fades out.
    // With a 0.05 s release in a 0.2 s segment, t = 0.175 halves the level.
    if (release > 0) env *= Clamp01((segment - t) / release);
    float s = Wave(wave, static_cast<float>(phase), rng);
    filtered += alpha * (s - filtered);
    s = filtered;
    clip.samples[i] = Clamp(s * env * volume, -1.0f, 1.0f);
    // Phase is summed rather than computed from t, so a change of frequency leaves no jump in the
    // wave.
    phase += static_cast<double>(freq) / static_cast<double>(rate);
    // Wave uses only the fraction, so whole cycles can go; a large phase would lose precision in
    // the cast to float.
    if (phase > 1e6) phase -= std::floor(phase);
  }
  return clip;
}

}  // namespace dd
