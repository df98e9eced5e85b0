#pragma once
// The advert layer's own log, through the monetisation plug-in when the platform has it (else
// the engine's log), switched by the stored "UseLogs" (1 = on): a player's log holds nothing of
// the advert layer unless they asked for it. Broken data is not logged here but warned about.
#include <string_view>

namespace dd::game {

class MonetizationLogger {
 public:
  MonetizationLogger() = delete;
  static constexpr std::string_view kUseLogs = "UseLogs";
  // The platform's monetisation plug-in: log lines and the advertising identifier.
  static constexpr const char* kPluginClass = "com.palimtor.device.PLMonetization";

  [[nodiscard]] static bool IsLoggingOn();
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // The message, then what was thrown, both as errors.
  static void LogException(std::string_view message, std::string_view exception);
};

}  // namespace dd::game
