#pragma once
// The listener's global switches: pausing every sound of a world, and its master volume (0..1).
#include "engine/audio/AudioMixer.h"

namespace dd {

class AudioListener {
 public:
  static bool pause(World& world) { return AudioMixer::Of(world).paused(); }
  static void SetPause(World& world, bool paused) { AudioMixer::Of(world).SetPaused(paused); }
  static float volume(World& world) { return AudioMixer::Of(world).masterVolume(); }
  static void SetVolume(World& world, float v) { AudioMixer::Of(world).SetMasterVolume(v); }
};

}  // namespace dd
