/*
 * Checks how sound recipe strings become audio clips: their length, loudness and silent ends, one
 * shared clip for equal recipes, and the warnings for bad ones. The tests ask the global
 * AudioLibrary, which keeps clips between calls, so the fixture empties it before and after each
 * test. Noise is also synthesised straight from a parsed recipe, so that two separate results can
 * be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/core/Log.h"

namespace dd {
namespace {

class ClipRecipeTest : public testing::Test {
 protected:
  void SetUp() override { AudioLibrary::Global().Clear(); }
  void TearDown() override { AudioLibrary::Global().Clear(); }
};

// Largest absolute sample, so negative swings count too; an empty clip gives 0.
float Peak(const AudioClip& c) {
  float p = 0;
  for (float s : c.samples) p = std::max(p, std::fabs(s));
  return p;
}

TEST_F(ClipRecipeTest, RecipesSynthesiseClipsOfTheirLengthAndVolume) {
  struct Case {
    const char* path;
    std::size_t samples;
    float volume;
  };
  // The expected count is duration times 44100: 0.15 s gives 6615, and four notes of 0.12 s give 4
  // * 5292 = 21168. Rows whose recipe names no volume expect 0.8.
  const Case cases[] = {
      {"sound:tone?freq=660&duration=0.15&volume=0.5", 6615, 0.5f},
      {"sound:sweep?wave=square&from=300&to=900&duration=0.3", 13230, 0.8f},
      {"sound:noise?duration=0.4&cutoff=2000&volume=0.3", 17640, 0.3f},
      {"sound:notes?wave=triangle&notes=72,76,79,84&note=0.12", 4 * 5292, 0.8f},
      {"sound:{\"kind\": \"tone\", \"freq\": 440, \"duration\": 1, \"wave\": \"saw\"}", 44100, 0.8f},
  };
  for (const Case& c : cases) {
    auto clip = AudioLibrary::Global().GetClip(c.path);
    ASSERT_NE(clip, nullptr) << c.path;
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->samples.size(), c.samples) << c.path;
    EXPECT_LE(Peak(*clip), c.volume + 1e-4f) << c.path;
    EXPECT_GT(Peak(*clip), c.volume * 0.3f) << c.path << " is audible";
    EXPECT_NEAR(clip->samples.front(), 0.0f, 1e-3f) << c.path << " starts from silence";
    EXPECT_NEAR(clip->samples.back(), 0.0f, 2e-2f) << c.path << " releases to silence";
  }
}

TEST_F(ClipRecipeTest, OneClipPerSoundWhateverTheSpellingAndTheSameSamplesEachTime) {
  auto& lib = AudioLibrary::Global();
  auto a = lib.GetClip("sound:tone?freq=660&duration=0.15");
  auto b = lib.GetClip("sound:tone?duration=0.15&freq=660&wave=sine");
  auto c = lib.GetClip("sound:{\"kind\":\"tone\",\"freq\":660,\"duration\":0.15}");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  // Key order, a spelled-out default wave and the JSON form all lead to one stored clip.
  EXPECT_EQ(lib.clipCount(), 1u);

  auto n1 = ClipRecipe::Parse("sound:noise?duration=0.1")->Synthesize();
  auto n2 = ClipRecipe::Parse("sound:noise?duration=0.1")->Synthesize();
  EXPECT_EQ(n1.samples, n2.samples) << "noise is seeded from the recipe";
}

TEST_F(ClipRecipeTest, BadRecipesAreWarnedAboutByName) {
  LogCapture logs;
  auto& lib = AudioLibrary::Global();
  EXPECT_EQ(lib.GetClip("sound:chord?freq=1"), nullptr);
  EXPECT_EQ(lib.GetClip("sound:chord?freq=1"), nullptr);
  // Two requests but one warning: the same bad path is not reported again.
  EXPECT_EQ(logs.Count(LogLevel::Warn, "unknown kind 'chord'"), 1);
  EXPECT_EQ(lib.GetClip("sound:{not json"), nullptr);
  EXPECT_EQ(lib.GetClip("sound:notes?notes=a,b"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no notes"), 1);
  // Values out of range do not fail the recipe: each is warned about and the clip is still made,
  // here 0.2 * 44100 = 8820 samples long.
  auto clip = lib.GetClip("sound:tone?duration=-2&volume=3");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples.size(), 8820u) << "the default 0.2 s";
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'duration' must be in"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'volume' must be in"), 1);
}

}  // namespace
}  // namespace dd
