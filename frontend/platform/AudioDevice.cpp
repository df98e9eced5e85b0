#include "frontend/platform/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace dd::frontend {

namespace {
constexpr int kSampleRate = 48000;

// SDL's audio thread: the mixer is thread-safe and renders mono floats straight into the buffer.
void Pull(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)), kSampleRate);
}
}  // namespace

AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(World& world) {
  auto* mixer = world.GetSystem<AudioMixer>();
  if (!mixer) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogInfo("front end: no audio ({}); playing silently", SDL_GetError());
    return false;
  }
  ownsAudio_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a button's click is heard with the press
  want.callback = &Pull;
  want.userdata = mixer;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    LogInfo("front end: no audio device ({}); playing silently", SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::SetPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace dd::frontend
