/*
 * Carries log lines from the engine's own levels to spdlog's default logger, and lets a capture
 * take that logger's place. A line passes the level check, is formatted and goes to whichever
 * default logger is current, so swapping the logger redirects every later line. LogCapture swaps
 * in one that keeps its lines in memory and puts the former one back when destroyed, so nested
 * captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>

namespace dd {

namespace {
spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}
LogLevel FromSpd(spdlog::level::level_enum l) {
  switch (l) {
    case spdlog::level::trace: return LogLevel::Trace;
    case spdlog::level::debug: return LogLevel::Debug;
    case spdlog::level::info: return LogLevel::Info;
    case spdlog::level::warn: return LogLevel::Warn;
    // LogLevel has no critical, so such a line is recorded as Error and still counts at Error or
    // above.
    case spdlog::level::err:
    case spdlog::level::critical: return LogLevel::Error;
    default: return LogLevel::Off;
  }
}
}  // namespace

void SetLogLevel(LogLevel level) { spdlog::set_level(ToSpd(level)); }

LogLevel ParseLogLevel(const std::string& text, LogLevel fallback) {
  if (text == "trace") return LogLevel::Trace;
  if (text == "debug") return LogLevel::Debug;
  if (text == "info") return LogLevel::Info;
  if (text == "warn" || text == "warning") return LogLevel::Warn;
  if (text == "error") return LogLevel::Error;
  if (text == "off") return LogLevel::Off;
  return fallback;
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<Entry> entries;
  std::vector<Entry> Snapshot() {
    // The base sink holds this same mutex around sink_it_, so the copy cannot race with a thread
    // that is logging.
    std::lock_guard<std::mutex> lock(mutex_);
    return entries;
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is only a view into the message being logged, so the text must be copied to
    // outlive the call.
    entries.push_back({FromSpd(msg.level), std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()), previous_(spdlog::default_logger()) {
  auto logger = std::make_shared<spdlog::logger>("capture", sink_);
  // A new spdlog logger starts at info; without this, debug and trace lines would be dropped
  // before they reach the sink.
  logger->set_level(spdlog::level::trace);
  spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture() { spdlog::set_default_logger(previous_); }

std::vector<LogCapture::Entry> LogCapture::Entries() const { return sink_->Snapshot(); }

int LogCapture::Count(LogLevel level, const std::string& needle) const {
  auto all = sink_->Snapshot();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Entry& e) {
    // Relies on LogLevel being declared from least to most severe.
    return e.level >= level && e.text.find(needle) != std::string::npos;
  }));
}

void LogCapture::Clear() { sink_->Reset(); }

namespace detail {
bool LogEnabled(LogLevel level) { return spdlog::default_logger_raw()->should_log(ToSpd(level)); }

void LogWrite(LogLevel level, std::string_view text) {
  // The text goes in as an argument, so braces in an already formatted line are not read as
  // placeholders.
  spdlog::default_logger_raw()->log(ToSpd(level), "{}", text);
}

void LogVFormat(LogLevel level, fmt::string_view format, fmt::format_args args) {
  // Most lines fit the stack buffer; a longer one is formatted again into a string.
  char buffer[512];
  auto result = fmt::vformat_to_n(buffer, sizeof buffer, format, args);
  // The size is the full length the line needs, not what was written: 512 characters fit, 513 were
  // cut off and are formatted again.
  if (result.size <= sizeof buffer) {
    LogWrite(level, std::string_view(buffer, result.size));
  } else {
    LogWrite(level, fmt::vformat(format, args));
  }
}

void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
  spdlog::critical("assertion failed: {} ({}) at {}:{}", msg, cond, file, line);
  // Abort runs no destructors, so a line still buffered in a sink would be lost without this
  // flush.
  spdlog::default_logger()->flush();
  std::abort();
}
}  // namespace detail

}  // namespace dd
