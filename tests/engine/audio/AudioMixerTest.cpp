/*
 * Checks the mixer through two sources on one object: what it records of each play, how long
 * voices last, and the samples it mixes. At first the world's frames move the voices on. Once Mix
 * has been called, the voices advance with the samples pulled, from whichever thread pulls them,
 * and frames no longer count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {
namespace {

class AudioMixerTest : public testing::Test {
 protected:
  // The object is inactive while its sources are set up, so the music has its clip and the effects
  // their playOnAwake = false before activation. Activating it starts the music, so each test
  // begins with one play on record.
  AudioMixerTest() {
    RegisterAudioTypes(TypeRegistry::Global());
    InstallAudioSystems(world);
    SceneObject* o = world.CreateObject("SoundManager");
    o->SetActive(false);
    effects = o->AddComponent<AudioSource>();
    effects->playOnAwake = false;
    music = o->AddComponent<AudioSource>();
    music->clip = Asset<AudioClip>("sound:notes?notes=60,64,67&note=0.2");
    o->SetActive(true);
  }
  void Run(float seconds) {
    // The small margin keeps rounding in the summed steps from adding a frame: 0.5 s is meant to
    // be 10 frames, even if ten times 0.05 comes out just under it.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Frame(0.05f);
  }
  AudioMixer& mixer() { return AudioMixer::Of(world); }

  World world;
  AudioSource* effects = nullptr;
  AudioSource* music = nullptr;
  Asset<AudioClip> click{"sound:tone?freq=1200&duration=0.1"};
};

TEST_F(AudioMixerTest, EveryPlayIsRecordedWithItsVolumeTimeAndKind) {
  music->SetLoop(true);
  music->SetVolume(0.5f);
  music->Play();  // the awake play is replaced
  Run(0.5f);
  effects->SetVolume(0.8f);
  effects->PlayOneShot(click, 0.5f);
  effects->PlayOneShot(click, 0.0f);  // sound switched off: silent, still recorded

  const auto& plays = mixer().plays();
  // The awake play, the looped play and two one-shots. The size is asserted because the lines
  // below index into the list.
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_EQ(plays[0].clip, music->clip->name);
  EXPECT_FALSE(plays[0].oneShot);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
  EXPECT_TRUE(plays[1].loop);
  EXPECT_EQ(plays[2].clip, click->name);
  EXPECT_EQ(plays[2].source, "SoundManager");
  EXPECT_TRUE(plays[2].oneShot);
  // The source's volume times the one-shot's own: 0.8 * 0.5.
  EXPECT_FLOAT_EQ(plays[2].volume, 0.4f);
  EXPECT_FLOAT_EQ(plays[3].volume, 0.0f);
  EXPECT_NEAR(plays[2].time, 0.5, 1e-6);
}

TEST_F(AudioMixerTest, TheRecordKeepsTheLatestPlaysOldestFirstAsItsLimitChanges) {
  std::vector<Asset<AudioClip>> clips;
  for (int i = 0; i < 6; ++i) clips.emplace_back("sound:tone?freq=" + std::to_string(400 + 100 * i) + "&duration=0.05");
  const auto order = [&] {
    std::vector<std::string> names;
    for (const PlayRecord& p : mixer().plays()) names.emplace_back(p.clip);
    return names;
  };
  // Drops the music's awake play, which would otherwise take a place in the record.
  mixer().ClearPlays();
  mixer().recordLimit = 3;
  for (int i = 0; i < 5; ++i) effects->PlayOneShot(clips[i], 1.0f);
  // Five plays with room for three leave clips 2, 3 and 4.
  EXPECT_EQ(order(), (std::vector<std::string>{clips[2]->name, clips[3]->name, clips[4]->name}));
  mixer().recordLimit = 2;  // lowered while wrapped: the oldest go
  effects->PlayOneShot(clips[5], 1.0f);
  EXPECT_EQ(order(), (std::vector<std::string>{clips[4]->name, clips[5]->name}));
  mixer().recordLimit = 4;  // raised: grows again before wrapping
  effects->PlayOneShot(clips[0], 1.0f);
  EXPECT_EQ(order(), (std::vector<std::string>{clips[4]->name, clips[5]->name, clips[0]->name}));
  EXPECT_EQ(mixer().plays().back().source, "SoundManager");
  mixer().recordLimit = 0;
  effects->PlayOneShot(clips[1], 1.0f);
  EXPECT_TRUE(mixer().plays().empty());
}

TEST_F(AudioMixerTest, VoicesEndWithTheirClipLoopsGoOnAndPauseHoldsThem) {
  // Ends the awake play so that the voice count further down can reach zero.
  music->Stop();
  effects->PlayOneShot(click);
  EXPECT_TRUE(effects->isPlaying());
  Run(0.05f);
  EXPECT_TRUE(effects->isPlaying());
  Run(0.1f);
  EXPECT_FALSE(effects->isPlaying()) << "a 0.1 s click is over";

  music->SetLoop(true);
  music->Play();
  Run(1.0f);
  EXPECT_TRUE(music->isPlaying());
  // The music is three notes of 0.2 s, so 1 s is one pass and 0.4 s. The tolerance is just over
  // one 0.05 s frame.
  EXPECT_NEAR(music->time(), 0.4f, 0.06f) << "1 s into a 0.6 s loop";

  AudioListener::SetPause(world, true);
  const float held = music->time();
  Run(0.5f);
  EXPECT_FLOAT_EQ(music->time(), held);
  AudioListener::SetPause(world, false);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(mixer().activeVoiceCount(), 0u);

  // Deactivating the object silences it; activating plays the clip again on awake.
  music->gameObject().SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  music->gameObject().SetActive(true);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioMixerTest, TheDeviceMixPullsSamplesAndDrivesTimeFromItsThread) {
  music->Stop();
  // With no attack, decay or release the tone keeps its full level, so the peak depends on the
  // volumes alone. At 44100 samples a second one cycle takes 100 samples, and the 441 pulled below
  // hold more than four.
  auto tone = AudioLibrary::Global().GetClip("sound:tone?freq=441&duration=0.5&attack=0&release=0&sustain=1&decay=0&volume=1");
  effects->SetVolume(0.5f);
  effects->PlayOneShot(tone, 1.0f);
  AudioListener::SetVolume(world, 0.5f);

  std::vector<float> out(441);
  mixer().Mix(out.data(), 441, 44100);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.25f, 1e-3f) << "clip 1 x source 0.5 x master 0.5";

  // From here the mixer thread advances the voices; frames do not.
  Run(1.0f);
  // A full second of frames would have ended the 0.5 s clip if frames still advanced it.
  EXPECT_TRUE(effects->isPlaying());
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> buf(512);
    while (!done) mixer().Mix(buf.data(), 512, 48000);
  });
  // Volume changes from this thread while the other one mixes. The wait is bounded at about 1 s,
  // which is ample as the mixing loop does not pause: the rest of the clip takes some 46 blocks of
  // 512 samples.
  for (int i = 0; i < 200 && effects->isPlaying(); ++i) {
    effects->SetVolume(0.1f * static_cast<float>(i % 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Has to come before the join, which would otherwise wait forever on the loop.
  done = true;
  device.join();
  EXPECT_FALSE(effects->isPlaying()) << "the device played the 0.5 s clip out";
}

}  // namespace
}  // namespace dd
