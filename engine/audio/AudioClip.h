#pragma once
// Mono samples in -1..1 at a sample rate (44100 for every synthesised clip). Clips are shared
// through Asset<AudioClip> and never change once made, so the mixer thread may read them freely.
#include <string>
#include <vector>

namespace dd {

class AudioClip {
 public:
  static constexpr const char* kAssetType = "AudioClip";
  static constexpr int kSampleRate = 44100;

  std::string name;
  int sampleRate = kSampleRate;
  std::vector<float> samples;

  [[nodiscard]] float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace dd
