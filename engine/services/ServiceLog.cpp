/*
 * Appends records as JSON lines, one file per channel. A channel's file is opened at its first
 * record and stays open until the log is destroyed. Write builds the whole line before it takes
 * the lock, so the lock covers only the map of files, the warning flag and the output itself.
 */
#include "engine/services/ServiceLog.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/SimClock.h"

namespace dd {

std::string ServiceLogTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  // Padded to three digits, 7 ms giving ".007Z", so that all stamps have one width and sort as
  // text.
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
  return buf;
}

ServiceLog::ServiceLog(std::filesystem::path dir, bool enabled, const SimClock* clock)
    : dir_(std::move(dir)), enabled_(enabled), clock_(clock) {}

ServiceLog::~ServiceLog() {
  for (auto& [name, file] : files_) {
    if (file) std::fclose(file);
  }
}

std::filesystem::path ServiceLog::FileOf(const std::filesystem::path& dir,
                                         std::string_view channel) {
  return dir / (std::string(channel) + ".jsonl");
}

std::FILE* ServiceLog::Open(std::string_view channel) {
  // A failed open is kept as a null handle too, so that channel is not tried again while this
  // object lives.
  if (auto it = files_.find(channel); it != files_.end()) return it->second;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const auto path = FileOf(dir_, channel);
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file && !warned_) {
    // Once only: a read-only data folder must not flood the console on every record.
    warned_ = true;
    LogWarn("service logs: cannot append to '{}'; service records are not kept", path.string());
  }
  files_.emplace(std::string(channel), file);
  return file;
}

void ServiceLog::Write(std::string_view channel, std::string_view event,
                       const LogFields& fields) {
  if (!enabled_) return;
  nlohmann::ordered_json record;
  record["t"] = ServiceLogTimestamp();
  // Rounded to milliseconds: 12.34567 is written as 12.346.
  if (clock_) record["sim"] = std::round(clock_->Now() * 1000.0) / 1000.0;
  record["ev"] = event;
  if (fields.is_object()) {
    // A field called "t", "sim" or "ev" replaces the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
  }
  // Invalid UTF-8 in a received text (e.g. a game event body) is replaced, not thrown on.
  std::string line = record.dump(-1, ' ', false, LogFields::error_handler_t::replace);
  line += '\n';
  std::lock_guard lock(mutex_);
  std::FILE* file = Open(channel);
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  // Flushed per record so that a reader following the file sees the line at once.
  std::fflush(file);
}

}  // namespace dd
