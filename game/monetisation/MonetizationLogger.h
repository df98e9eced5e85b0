#pragma once
// The advert layer's own log, switched by the stored "UseLogs" (1 = on). Messages and warnings
// are written only while it is on, so a player's log holds nothing of the advert layer unless
// they asked for it; errors are always written.
#include <string_view>

namespace dd::game {

class MonetizationLogger {
 public:
  MonetizationLogger() = delete;
  static constexpr std::string_view kUseLogs = "UseLogs";

  [[nodiscard]] static bool IsLoggingOn();
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // The message, then what was thrown, both as errors.
  static void LogException(std::string_view message, std::string_view exception);
};

}  // namespace dd::game
