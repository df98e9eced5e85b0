#pragma once
// Where the player's data lives on a desktop: the settings database, and the logs the simulated
// services append to. The application passes `--data-dir` instead when it is given.
#include <filesystem>
#include <string_view>

namespace dd {

inline constexpr std::string_view kSettingsFileName = "settings.db";

// $XDG_DATA_HOME/dolldash, else ~/.local/share/dolldash.
[[nodiscard]] std::filesystem::path DefaultDataDir();
// The same rule on given values (null = unset), so it can be checked without touching the
// environment. A relative XDG_DATA_HOME is ignored, as the XDG rules require.
[[nodiscard]] std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);

[[nodiscard]] inline std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) {
  return dataDir / kSettingsFileName;
}

}  // namespace dd
