#pragma once
// The engine's audio mixer pulled by an SDL audio device: SDL's callback thread asks the mixer
// for each buffer (the mixer is thread-safe), so sound never waits on a frame.
namespace dd {
class World;
}

namespace dd::frontend {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output when the world has a mixer; false (logged at info) when there is
  // no sound device, which is normal under a virtual display: the game plays on silently.
  bool Open(World& world);
  void SetPaused(bool paused);

 private:
  unsigned device_ = 0;
  bool ownsAudio_ = false;
};

}  // namespace dd::frontend
