/*
 * Reads and writes the player's saved progress and settings as integers in one bound key-value
 * store, which has to be bound before the first read or write. The named getters and setters all
 * pass through ReadInt and WriteInt, so the handling of absent and mistyped keys sits in one
 * place. A shared set of reported keys limits the log to one warning a key until that key is
 * written or another store is bound. Cash adds its own limits on top, so that a balance stays
 * between zero and the largest integer.
 */
#include "game/core/GameData.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace dd::game {

namespace {

// Keys already reported as holding a value of the wrong type; a frame that reads the same broken
// value every time must not fill the log.
std::set<std::string, std::less<>>& WarnedKeys() {
  // Built on first use, so it exists whenever a read needs it; std::less<> lets find take a
  // string_view without making a string.
  static std::set<std::string, std::less<>> keys;
  return keys;
}

}  // namespace

void GameData::Bind(KeyValueStore* store) {
  store_ = store;
  // Warnings given about the previous store say nothing about the new one, so each key may be
  // reported afresh.
  WarnedKeys().clear();
}

KeyValueStore& GameData::Store() {
  DD_ASSERT(store_ != nullptr, "GameData used before the application bound its stored settings");
  return *store_;
}

std::int32_t GameData::ReadInt(std::string_view key, std::int32_t fallback) {
  KeyValueStore& s = Store();
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // Any answer other than the lowest integer must be a stored value, so an ordinary read ends
  // after one lookup. A key holding text gives lo here and hi on the second read, and so falls
  // through to the warning.
  const std::int32_t v = s.GetInt(key, lo);
  if (v != lo) return v;
  if (!s.HasKey(key)) return fallback;
  // The store answers the fallback for a key of another type; two fallbacks tell the cases apart.
  if (s.GetInt(key, hi) == lo) return lo;
  if (WarnedKeys().insert(std::string(key)).second)
    LogWarn("stored setting '{}' does not hold an integer; using {} and leaving it as it is", key,
            fallback);
  return fallback;
}

void GameData::WriteInt(std::string_view key, std::int32_t value) {
  Store().SetInt(key, value);
  // Found by the key as given: a long key made into a string at every write would allocate.
  if (const auto it = WarnedKeys().find(key); it != WarnedKeys().end()) WarnedKeys().erase(it);
}

std::int32_t GameData::LevelNo() { return ReadInt(kLevelNo, 0); }
void GameData::SetLevelNo(std::int32_t value) { WriteInt(kLevelNo, value); }
// Falls back to 1 where LevelNo falls back to 0: on an empty store the first level is shown as 1.
std::int32_t GameData::VisibleLevelId() { return ReadInt(kVisibleLevelId, 1); }
void GameData::SetVisibleLevelId(std::int32_t value) { WriteInt(kVisibleLevelId, value); }
std::int32_t GameData::LastLevelNo() { return ReadInt(kLastLevelNo, 0); }
void GameData::SetLastLevelNo(std::int32_t value) { WriteInt(kLastLevelNo, value); }
std::int32_t GameData::LvlsRemaining() { return ReadInt(kLvlsRemaining, 0); }
void GameData::SetLvlsRemaining(std::int32_t value) { WriteInt(kLvlsRemaining, value); }

std::int32_t GameData::Coins() {
  const std::int32_t v = ReadInt(kCoins, 0);
  if (v >= 0) return v;
  // Only a damaged store can hold negative cash: the setter never writes one.
  if (WarnedKeys().insert(std::string(kCoins)).second)
    LogWarn("stored setting 'Coins' holds {}, below zero; reading it as 0", v);
  return 0;
}

void GameData::SetCoins(std::int32_t value) { WriteInt(kCoins, std::max<std::int32_t>(value, 0)); }

void GameData::AddCoins(std::int32_t amount) {
  // Summed in 64 bits so that the clamp sees the true total: 2147483000 + 1000 would overflow 32
  // bits but is stored as 2147483647, and 50 - 80 is stored as 0.
  const std::int64_t sum = static_cast<std::int64_t>(Coins()) + amount;
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  SetCoins(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, top)));
}

std::int32_t GameData::Vibration() { return ReadInt(kVibration, 1); }
void GameData::SetVibration(std::int32_t value) { WriteInt(kVibration, value); }
std::int32_t GameData::SoundVolume() { return ReadInt(kSoundVolume, 1); }
void GameData::SetSoundVolume(std::int32_t value) { WriteInt(kSoundVolume, value); }
std::int32_t GameData::MusicVolume() { return ReadInt(kMusicVolume, 1); }
void GameData::SetMusicVolume(std::int32_t value) { WriteInt(kMusicVolume, value); }
std::int32_t GameData::IsRated() { return ReadInt(kIsRated, 0); }
void GameData::SetIsRated(std::int32_t value) { WriteInt(kIsRated, value); }
std::int32_t GameData::CurrentDollBoxSkin() { return ReadInt(kCurrentDollBoxSkin, 0); }
void GameData::SetCurrentDollBoxSkin(std::int32_t value) { WriteInt(kCurrentDollBoxSkin, value); }

bool GameData::EnableDollBoxCustom() { return ReadInt(kDollBoxCustomization, 0) != 0; }
void GameData::SetEnableDollBoxCustom(bool value) { WriteInt(kDollBoxCustomization, value ? 1 : 0); }
bool GameData::EnableJeweleryCustom() { return ReadInt(kJeweleryCustomization, 0) != 0; }
void GameData::SetEnableJeweleryCustom(bool value) {
  WriteInt(kJeweleryCustomization, value ? 1 : 0);
}
bool GameData::EnablePoseCustom() { return ReadInt(kPoseCustomization, 0) != 0; }
void GameData::SetEnablePoseCustom(bool value) { WriteInt(kPoseCustomization, value ? 1 : 0); }

}  // namespace dd::game
