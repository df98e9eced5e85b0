/*
 * Checks which requests the sound manager turns into plays, at what volume, and how it treats its
 * music. Nothing is listened to: the mixer records each start, and Plays counts the records by
 * clip name and by one-shot or music. The on/off switches come from an in-memory store bound to
 * GameData, so a test sets them before the call that should see them. As with other
 * single-instance managers, the first one made stays, so a test that builds several in turn
 * destroys each before the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"
#include "game/feedback/SoundManager.h"

namespace dd::game {
namespace {

// Both click clips share the prefix "sound:tone", so one Plays call counts either of them, while
// the music's "sound:notes" stays apart.
constexpr const char* kClickA = "sound:tone?freq=880&duration=0.05";
constexpr const char* kClickB = "sound:tone?freq=990&duration=0.05";
constexpr const char* kMusic = "sound:notes?notes=60,64,67&note=0.2";

class SoundManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    AudioLibrary::RegisterLoader();
    GameData::Bind(&store);
    mixer = &AudioMixer::Install(world);
  }
  // Unbinds the store, which dies with the fixture, so that GameData keeps no pointer to it.
  void TearDown() override { GameData::Bind(nullptr); }

  SoundManager* Make(std::vector<SoundClass> table) {
    world.BeginBuild();
    SceneObject* obj = world.CreateObject("SoundManager");
    auto* oneShot = obj->AddComponent<AudioSource>();
    auto* bg = obj->AddComponent<AudioSource>();
    // With playOnAwake off, a source does not start by itself, and the recorded plays come from
    // the manager's requests.
    oneShot->playOnAwake = bg->playOnAwake = false;
    auto* sm = obj->AddComponent<SoundManager>();
    sm->soundData = std::move(table);
    sm->OneShotSound = oneShot;
    sm->BgSound = bg;
    // The music starts during the build, so the table and both sources must be assigned before
    // this call.
    world.EndBuild();
    return sm;
  }
  static SoundClass Entry(SoundType t, const char* clip) {
    SoundClass e;
    e.Type = t;
    e.clip = Asset<AudioClip>(clip);
    return e;
  }
  // Counts the records whose clip name contains `clip` and whose kind matches; each true
  // comparison adds 1. Pass false for `oneShot` to count music.
  int Plays(const std::string& clip, bool oneShot = true) {
    int n = 0;
    for (const PlayRecord& p : mixer->plays()) n += p.clip.find(clip) != std::string::npos && p.oneShot == oneShot;
    return n;
  }
  void Frame(float dt = 1.0f / 60.0f) { world.Frame(dt); }

  MemoryStore store;
  World world;
  AudioMixer* mixer = nullptr;
};

TEST_F(SoundManagerTest, AnEntryRestsAfterPlayingSoASecondEntryOfItsTypeCanSound) {
  struct Case {
    const char* name;
    std::vector<SoundClass> table;
    int requests;
    int plays;
  };
  const Case cases[] = {
      {"one entry: two requests within 0.1 s play once", {Entry(SoundType::ButtonClick, kClickA)}, 2, 1},
      {"two entries: two requests within 0.1 s play twice",
       {Entry(SoundType::ButtonClick, kClickA), Entry(SoundType::ButtonClick, kClickB)}, 2, 2},
      {"two entries: a third request is dropped",
       {Entry(SoundType::ButtonClick, kClickA), Entry(SoundType::ButtonClick, kClickB)}, 3, 2},
      {"an entry without a clip is passed over",
       {Entry(SoundType::ButtonClick, ""), Entry(SoundType::ButtonClick, kClickB)}, 1, 1},
      {"a type without an entry plays nothing", {Entry(SoundType::Win, kClickA)}, 1, 0},
  };
  for (const Case& c : cases) {
    mixer->ClearPlays();
    SoundManager* sm = Make(c.table);
    // No frame passes between the requests, so an entry that has just played is still resting when
    // the next one arrives.
    for (int i = 0; i < c.requests; ++i) sm->PlayOnShot(SoundType::ButtonClick, 1.0f);
    EXPECT_EQ(Plays("sound:tone"), c.plays) << c.name;
    // After the rest the first entry sounds again.
    for (int i = 0; i < 8; ++i) Frame();
    // The 8 frames above last about 0.133 s, longer than the 0.1 s rest. Clearing here leaves only
    // the next request to be counted.
    mixer->ClearPlays();
    sm->PlayOnShot(SoundType::ButtonClick, 1.0f);
    EXPECT_EQ(Plays("sound:tone"), c.plays > 0 ? 1 : 0) << c.name;
    // The next case's manager would remove itself if this one were still there.
    world.DestroyImmediate(&sm->gameObject());
    Frame();
  }
}

TEST_F(SoundManagerTest, SoundSwitchedOffPlaysSilentlyAndStillRests) {
  store.SetInt("SoundVolume", 0);
  SoundManager* sm = Make({Entry(SoundType::GateItem, kClickA), Entry(SoundType::GateItem, kClickB)});
  sm->PlayOnShot(SoundType::GateItem, 1.0f);
  sm->PlayOnShot(SoundType::GateItem, 1.0f);
  sm->PlayOnShot(SoundType::GateItem, 1.0f);
  // Two plays from three requests: muted entries rest just as audible ones do, so the third finds
  // none free.
  ASSERT_EQ(Plays("sound:tone"), 2);
  for (const PlayRecord& p : mixer->plays())
    if (p.oneShot) {
      EXPECT_EQ(p.volume, 0.0f);
    }
}

TEST_F(SoundManagerTest, MusicStartsWhenCreatedAndRestartsFromItsBeginning) {
  store.SetInt("MusicVolume", 1);
  SoundManager* sm = Make({Entry(SoundType::BG, kMusic)});
  ASSERT_EQ(Plays("sound:notes", false), 1);
  EXPECT_TRUE(sm->BgSound->isPlaying());
  EXPECT_TRUE(sm->BgSound->loop());
  EXPECT_FLOAT_EQ(sm->BgSound->volume(), 0.5f);
  for (int i = 0; i < 20; ++i) Frame();
  // Proves that the music has moved on, so that the zero time checked below means something.
  EXPECT_GT(sm->BgSound->time(), 0.0f);
  sm->StopBG();
  EXPECT_FALSE(sm->BgSound->isPlaying());
  store.SetInt("MusicVolume", 0);
  // The volume passed is scaled by the switch: 0.5 with music on, as at the start, and 0 with it
  // off.
  sm->PlayBG(SoundType::BG, 0.5f);
  EXPECT_FLOAT_EQ(sm->BgSound->time(), 0.0f);
  EXPECT_FLOAT_EQ(sm->BgSound->volume(), 0.0f);
  // The muted restart is still recorded as a play, next to the one from creation.
  EXPECT_EQ(Plays("sound:notes", false), 2);
}

TEST_F(SoundManagerTest, TheFirstSoundManagerStaysAndLaterOnesRemoveThemselves) {
  SoundManager* first = Make({Entry(SoundType::BG, kMusic)});
  // The Ref shows the removal without touching the destroyed object; the check comes after a frame
  // has run.
  Ref<SceneObject> second(&Make({Entry(SoundType::BG, kMusic)})->gameObject());
  Frame();
  EXPECT_FALSE(static_cast<bool>(second));
  EXPECT_EQ(SoundManager::Instance, first);
  // Still one: the second manager went away without starting its own music.
  EXPECT_EQ(Plays("sound:notes", false), 1);
  EXPECT_TRUE(first->gameObject().keepAcrossLoads);
}

TEST_F(SoundManagerTest, TheValidatorNamesEveryTypeWithoutAClip) {
  SoundManager* sm = Make({Entry(SoundType::ButtonClick, kClickA), Entry(SoundType::Win, "")});
  const auto missing = sm->MissingTypes();
  // Only ButtonClick has a clip, so every other type is missing. Win has an entry with an empty
  // clip, which counts the same as no entry and is listed once.
  EXPECT_EQ(missing.size(), static_cast<std::size_t>(kSoundTypeCount - 1));
  EXPECT_EQ(std::count(missing.begin(), missing.end(), SoundType::ButtonClick), 0);
  EXPECT_EQ(std::count(missing.begin(), missing.end(), SoundType::Win), 1);
}

}  // namespace
}  // namespace dd::game
