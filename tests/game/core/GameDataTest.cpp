/*
 * Checks the static GameData accessors against an in-memory key-value store. The fixture binds its
 * own store before a test and unbinds it afterwards, so a test can write through GameData and read
 * back by raw key, or plant a raw value and read it through GameData. The cases pin down the
 * defaults, the key names, the limits on coins, and the reporting of values that cannot be used.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"

namespace dd::game {
namespace {

class GameDataTest : public testing::Test {
 protected:
  void SetUp() override { GameData::Bind(&store); }
  // GameData is bound statically while the store dies with the fixture, so the binding must be
  // cleared or it would outlive the store.
  void TearDown() override { GameData::Bind(nullptr); }
  MemoryStore store;
};

TEST_F(GameDataTest, FreshInstallationReadsTheDefaultsAndStoresNothing) {
  EXPECT_EQ(GameData::LevelNo(), 0);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_EQ(GameData::LastLevelNo(), 0);
  EXPECT_EQ(GameData::LvlsRemaining(), 0);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(GameData::Vibration(), 1);
  EXPECT_EQ(GameData::SoundVolume(), 1);
  EXPECT_EQ(GameData::MusicVolume(), 1);
  EXPECT_EQ(GameData::IsRated(), 0);
  EXPECT_EQ(GameData::CurrentDollBoxSkin(), 0);
  EXPECT_FALSE(GameData::EnableDollBoxCustom());
  EXPECT_FALSE(GameData::EnableJeweleryCustom());
  EXPECT_FALSE(GameData::EnablePoseCustom());
  // Reading a default must not write it back, so the store is still empty after all the getters.
  EXPECT_TRUE(store.Entries().empty());
}

TEST_F(GameDataTest, EachPropertyWritesItsOwnKey) {
  GameData::SetLevelNo(4);
  GameData::SetVisibleLevelId(5);
  GameData::SetLastLevelNo(3);
  GameData::SetLvlsRemaining(2);
  GameData::SetVibration(0);
  GameData::SetSoundVolume(0);
  GameData::SetMusicVolume(0);
  GameData::SetIsRated(1);
  GameData::SetCurrentDollBoxSkin(7);
  GameData::SetEnableDollBoxCustom(true);
  GameData::SetEnableJeweleryCustom(true);
  GameData::SetEnablePoseCustom(false);
  EXPECT_EQ(store.GetInt("LevelNo"), 4);
  EXPECT_EQ(store.GetInt("VisibleLevelId"), 5);
  EXPECT_EQ(store.GetInt("LastLevelNo"), 3);
  EXPECT_EQ(store.GetInt("LvlsRemaining"), 2);
  // The fallback 1 differs from the expected 0, so a key that was not written would fail here
  // instead of passing by chance.
  EXPECT_EQ(store.GetInt("Vibration", 1), 0);
  EXPECT_EQ(store.GetInt("SoundVolume", 1), 0);
  EXPECT_EQ(store.GetInt("MusicVolume", 1), 0);
  EXPECT_EQ(store.GetInt("IsRated"), 1);
  EXPECT_EQ(store.GetInt("CurrentDollBoxSkin"), 7);
  EXPECT_EQ(store.GetInt("IsDollBoxCustomization"), 1);
  EXPECT_EQ(store.GetInt("IsJeweleryCustomization"), 1);
  EXPECT_TRUE(store.HasKey("IsPoseCustomization"));
  EXPECT_EQ(store.GetInt("IsPoseCustomization", 9), 0);
}

TEST_F(GameDataTest, CustomisationFlagsReadAnyNonZeroAsTrue) {
  store.SetInt("IsPoseCustomization", 2);
  store.SetInt("IsJeweleryCustomization", -1);
  EXPECT_TRUE(GameData::EnablePoseCustom());
  EXPECT_TRUE(GameData::EnableJeweleryCustom());
}

TEST_F(GameDataTest, CashNeverGoesNegativeNorOverflows) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int start;
    int add;
    int expected;
  };
  // Sums are held between 0 and the largest int: 10 - 50 gives 0, and kMax - 10 plus 100 stops at
  // kMax instead of wrapping round.
  const Case cases[] = {
      {0, 25, 25},
      {10, -5, 5},
      {10, -50, 0},
      {kMax - 10, 100, kMax},
      {kMax, kMax, kMax},
      {5, std::numeric_limits<int>::min(), 0},
  };
  for (const Case& c : cases) {
    GameData::SetCoins(c.start);
    GameData::AddCoins(c.add);
    EXPECT_EQ(GameData::Coins(), c.expected) << c.start << " + " << c.add;
  }
  GameData::SetCoins(-5);
  EXPECT_EQ(store.GetInt("Coins", 99), 0);
}

TEST_F(GameDataTest, ABrokenStoredValueIsReportedOnceAndKept) {
  store.SetString("VisibleLevelId", "seven");
  // An integer, but below zero, so it counts as broken: it reads as 0 and gets its own warning.
  store.SetInt("Coins", -40);
  LogCapture logs;
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'VisibleLevelId'"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Coins'"), 1);
  EXPECT_EQ(store.GetString("VisibleLevelId"), "seven");
  // A write replaces the broken value and the next broken one is reported again.
  GameData::SetVisibleLevelId(3);
  EXPECT_EQ(GameData::VisibleLevelId(), 3);
  // A fraction is as unusable as text: the default 1 comes back and the warning count rises from 1
  // to 2.
  store.SetFloat("VisibleLevelId", 2.5f);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'VisibleLevelId'"), 2);
}

TEST_F(GameDataTest, TheSmallestIntegerIsAValueNotABrokenOne) {
  // The smallest int must come back as itself, so it cannot double as an internal marker for an
  // unreadable value.
  store.SetInt("LevelNo", std::numeric_limits<int>::min());
  LogCapture logs;
  EXPECT_EQ(GameData::LevelNo(), std::numeric_limits<int>::min());
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
}

}  // namespace
}  // namespace dd::game
