#pragma once
// The records a person can read: everything the simulated services receive is appended to one
// JSON-lines file per channel in the data folder (ads.jsonl, analytics.jsonl, ...), one flushed
// line per record:
//   {"t":"2024-10-01T12:00:01.234Z","sim":12.345,"ev":"loaded", ...fields of the record}
// A write is one short line and a flush, cheap enough for the main thread. Any thread.
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dd {

class SimClock;

// The fields of one record, kept in the order they were given.
using LogFields = nlohmann::ordered_json;

// Every channel, in the order `dolldash logs` lists them.
inline constexpr std::array<std::string_view, 9> kServiceLogChannels = {
    "services", "ads",    "consent", "analytics", "platform",
    "attribution", "remote_config", "review", "device"};

class ServiceLog {
 public:
  // With `enabled` false nothing is written (the records are still taken, so callers need not
  // care). `clock` gives the "sim" field and may be null.
  ServiceLog(std::filesystem::path dir, bool enabled, const SimClock* clock);
  ~ServiceLog();
  ServiceLog(const ServiceLog&) = delete;
  ServiceLog& operator=(const ServiceLog&) = delete;

  // `fields` must be a JSON object (or null for none).
  void Write(std::string_view channel, std::string_view event, const LogFields& fields = {});

  // Whether Write writes: a service that calls often may skip building the fields when not.
  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }
  [[nodiscard]] static std::filesystem::path FileOf(const std::filesystem::path& dir,
                                                    std::string_view channel);

 private:
  std::FILE* Open(std::string_view channel);  // caller holds the lock

  const std::filesystem::path dir_;
  const bool enabled_;
  const SimClock* clock_;
  std::mutex mutex_;
  std::map<std::string, std::FILE*, std::less<>> files_;
  bool warned_ = false;
};

// The wall-clock time stamp the records carry, UTC with milliseconds.
[[nodiscard]] std::string ServiceLogTimestamp();

}  // namespace dd
