/*
 * Sends the advert layer's log lines to the platform's plug-in, or to the engine's log when the
 * plug-in is absent or fails. The public methods test the stored switch first, then pass a plug-in
 * method name and a matching level to Send, which uses the level only for the engine's log.
 */
#include "game/monetisation/MonetizationLogger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/device/PlatformBridge.h"
#include "game/core/GameData.h"
#include "game/monetisation/GameServices.h"

namespace dd::game {

namespace {

// The plug-in's log method when the platform has it, else the engine's log.
void Send(const char* method, LogLevel level, std::string_view message) {
  constexpr const char* kPlugin = MonetizationLogger::kPluginClass;
  if (PlatformBridge* bridge = GameServices::Get().bridge; bridge && bridge->HasClass(kPlugin)) {
    try {
      PlatformClass(*bridge, kPlugin).CallStatic(method, {std::string(message)});
      // Reached only once the plug-in took the line. If it throws, control falls through, so the
      // same message still reaches the engine's log.
      return;
    } catch (const PlatformError& e) {
      dd::LogWarn("monetization log: the plug-in refused '{}': {}", method, e.what());
    }
  }
  if (level == LogLevel::Error)
    dd::LogError("[monetization] {}", message);
  else if (level == LogLevel::Warn)
    dd::LogWarn("[monetization] {}", message);
  else
    dd::LogInfo("[monetization] {}", message);
}

}  // namespace

bool MonetizationLogger::IsLoggingOn() {
  // The binding is tested first, so a line logged before GameData is bound is dropped without
  // reading the store.
  return GameData::IsBound() && GameData::ReadInt(kUseLogs, 0) == 1;
}

void MonetizationLogger::Log(std::string_view message) {
  if (IsLoggingOn()) Send("logMessage", LogLevel::Info, message);
}

void MonetizationLogger::LogWarning(std::string_view message) {
  if (IsLoggingOn()) Send("logWarning", LogLevel::Warn, message);
}

void MonetizationLogger::LogError(std::string_view message) {
  if (IsLoggingOn()) Send("logError", LogLevel::Error, message);
}

void MonetizationLogger::LogException(std::string_view message, std::string_view exception) {
  // One test covers both lines.
  if (!IsLoggingOn()) return;
  Send("logError", LogLevel::Error, message);
  Send("logError", LogLevel::Error, exception);
}

}  // namespace dd::game
