#pragma once
// Levelled logging for the whole engine and game, on spdlog. Tests that provoke an expected
// error hold a LogCapture so the message is checked instead of printed.
//
// Only fmt's core is seen here: the logger itself lives in Log.cpp, so the hundreds of files
// that log do not each compile the logging library's headers. A line is formatted into a stack
// buffer (a longer one into a string) and only when its level is on.
#include <fmt/core.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spdlog {
class logger;
}

namespace dd {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Off };

// Sets the global level ("trace".."off" from the command line).
void SetLogLevel(LogLevel level);
LogLevel ParseLogLevel(const std::string& text, LogLevel fallback = LogLevel::Info);

// The format string of a log line, checked at compile time against its arguments.
template <class... Args>
using LogFormat = fmt::format_string<Args...>;

namespace detail {
[[nodiscard]] bool LogEnabled(LogLevel level);
void LogWrite(LogLevel level, std::string_view text);
void LogVFormat(LogLevel level, fmt::string_view format, fmt::format_args args);
}  // namespace detail

template <class... Args>
void Log(LogLevel level, LogFormat<Args...> format, Args&&... args) {
  if (!detail::LogEnabled(level)) return;
  detail::LogVFormat(level, format, fmt::make_format_args(args...));
}
template <class... Args>
void LogInfo(LogFormat<Args...> format, Args&&... args) {
  Log(LogLevel::Info, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogWarn(LogFormat<Args...> format, Args&&... args) {
  Log(LogLevel::Warn, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(LogFormat<Args...> format, Args&&... args) {
  Log(LogLevel::Error, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogDebug(LogFormat<Args...> format, Args&&... args) {
  Log(LogLevel::Debug, format, std::forward<Args>(args)...);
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
