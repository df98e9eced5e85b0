#pragma once
// Levelled logging for the whole engine and game, on spdlog. Tests that provoke an expected
// error hold a LogCapture so the message is checked instead of printed.
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dd {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Off };

// Sets the global level ("trace".."off" from the command line).
void SetLogLevel(LogLevel level);
LogLevel ParseLogLevel(const std::string& text, LogLevel fallback = LogLevel::Info);

template <class... Args>
void LogInfo(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogWarn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::error(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogDebug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::debug(fmt, std::forward<Args>(args)...);
}

// Replaces the default logger's sinks with an in-memory one for its lifetime.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::vector<Entry> Entries() const;
  // Number of entries at `level` or above whose text contains `needle`.
  [[nodiscard]] int Count(LogLevel level, const std::string& needle = "") const;
  [[nodiscard]] bool Contains(const std::string& needle) const { return Count(LogLevel::Trace, needle) > 0; }
  void Clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace dd

// A programming error: the condition must hold, or the program stops with the message.
#define DD_ASSERT(cond, msg)                                                               \
  do {                                                                                     \
    if (!(cond)) ::dd::detail::AssertFailed(#cond, msg, __FILE__, __LINE__);                \
  } while (0)

namespace dd::detail {
[[noreturn]] void AssertFailed(const char* cond, const char* msg, const char* file, int line);
}
