#pragma once
// The player's progress and settings. Every value lives in the stored settings under a fixed key
// and is read and written through on each use, so every part of the game sees the same value.
// The application binds its store once at start-up; tests bind a MemoryStore.
#include <cstdint>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace dd::game {

class GameData {
 public:
  GameData() = delete;

  // Keys of the stored settings owned here.
  static constexpr std::string_view kLevelNo = "LevelNo";
  static constexpr std::string_view kVisibleLevelId = "VisibleLevelId";
  static constexpr std::string_view kLastLevelNo = "LastLevelNo";
  static constexpr std::string_view kLvlsRemaining = "LvlsRemaining";
  static constexpr std::string_view kCoins = "Coins";
  static constexpr std::string_view kVibration = "Vibration";
  static constexpr std::string_view kSoundVolume = "SoundVolume";
  static constexpr std::string_view kMusicVolume = "MusicVolume";
  static constexpr std::string_view kIsRated = "IsRated";
  static constexpr std::string_view kCurrentDollBoxSkin = "CurrentDollBoxSkin";
  static constexpr std::string_view kDollBoxCustomization = "IsDollBoxCustomization";
  static constexpr std::string_view kJeweleryCustomization = "IsJeweleryCustomization";
  static constexpr std::string_view kPoseCustomization = "IsPoseCustomization";

  // The store every value goes through; bound by the application (or a test) before any use.
  static void Bind(KeyValueStore* store);
  [[nodiscard]] static bool IsBound() { return store_ != nullptr; }
  [[nodiscard]] static KeyValueStore& Store();

  [[nodiscard]] static std::int32_t LevelNo();
  static void SetLevelNo(std::int32_t value);
  [[nodiscard]] static std::int32_t VisibleLevelId();
  static void SetVisibleLevelId(std::int32_t value);
  [[nodiscard]] static std::int32_t LastLevelNo();
  static void SetLastLevelNo(std::int32_t value);
  // Levels left in the running random run; read and written directly by the level flow.
  [[nodiscard]] static std::int32_t LvlsRemaining();
  static void SetLvlsRemaining(std::int32_t value);

  // The player's cash: never negative (a negative amount stores 0).
  [[nodiscard]] static std::int32_t Coins();
  static void SetCoins(std::int32_t value);
  // Adds (or, negative, takes) cash without overflowing: the sum stops at the largest value.
  static void AddCoins(std::int32_t amount);

  [[nodiscard]] static std::int32_t Vibration();
  static void SetVibration(std::int32_t value);
  [[nodiscard]] static std::int32_t SoundVolume();
  static void SetSoundVolume(std::int32_t value);
  [[nodiscard]] static std::int32_t MusicVolume();
  static void SetMusicVolume(std::int32_t value);
  [[nodiscard]] static std::int32_t IsRated();
  static void SetIsRated(std::int32_t value);
  [[nodiscard]] static std::int32_t CurrentDollBoxSkin();
  static void SetCurrentDollBoxSkin(std::int32_t value);

  // Customisation steps: true once the stored integer is non-zero.
  [[nodiscard]] static bool EnableDollBoxCustom();
  static void SetEnableDollBoxCustom(bool value);
  [[nodiscard]] static bool EnableJeweleryCustom();
  static void SetEnableJeweleryCustom(bool value);
  [[nodiscard]] static bool EnablePoseCustom();
  static void SetEnablePoseCustom(bool value);

  // Values of the running application, kept across scene loads but never stored.
  // The cash picked up in the level being played (the main scene zeroes it at each set-up).
  static inline std::int32_t Temp_Coins = 0;
  // The idle scene was entered by the automatic route after a completed level.
  static inline bool SendIdleEvents = false;

  // Reads an integer setting; a value of another type under the key is reported (once per key)
  // and answered with `fallback`, and the stored value is left as it is.
  [[nodiscard]] static std::int32_t ReadInt(std::string_view key, std::int32_t fallback);
  static void WriteInt(std::string_view key, std::int32_t value);

 private:
  static inline KeyValueStore* store_ = nullptr;
};

}  // namespace dd::game
