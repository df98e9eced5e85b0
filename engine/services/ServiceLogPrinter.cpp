/*
 * Turns the channel files back into readable lines. The first pass reads every channel from the
 * start, sorts the records by time stamp and prints them. With follow set, later passes poll the
 * files and print what was added. The two phases share one byte offset per channel, which is how
 * no line is printed twice or skipped between them.
 */
#include "engine/services/ServiceLogPrinter.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/services/ServiceLog.h"

namespace dd {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

using Json = nlohmann::ordered_json;

// A text such as rewarded stays bare, while "a b" or an empty text is written as a quoted JSON
// string. Other values are printed as compact JSON.
std::string ValueText(const Json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Quoted only when needed to keep "key=value" pairs apart.
    const bool plain = !s.empty() && s.find_first_of(" \t\"=") == std::string::npos;
    return plain ? s : Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct Record {
  std::string time;  // sort key
  std::string text;
};

// Reads complete lines from `offset` on, leaving a half-written last line for the next read.
std::vector<std::string> ReadNewLines(const std::filesystem::path& file, std::uintmax_t& offset) {
  std::vector<std::string> lines;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A channel that has no file yet gives no lines and keeps its offset, so it is picked up once
  // the file appears.
  if (ec) return lines;
  if (size < offset) offset = 0;  // the file was replaced or truncated: start again
  if (size == offset) return lines;
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string chunk(static_cast<std::size_t>(size - offset), '\0');
  in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  chunk.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = 0;
  for (std::size_t nl; (nl = chunk.find('\n', start)) != std::string::npos; start = nl + 1) {
    if (nl > start) lines.emplace_back(chunk, start, nl - start);
  }
  // Moves past the last line break only. With offset 10 and the chunk "ab\ncd", start ends at 3
  // and the offset becomes 13, so "cd" is read again once its line is complete.
  offset += start;
  return lines;
}

// A line without a readable time gives an empty text, which sorts before all dated records.
std::string TimeOf(std::string_view line) {
  const auto record = nlohmann::json::parse(line, nullptr, false);
  if (record.is_object() && record.contains("t") && record["t"].is_string()) {
    return record["t"].get<std::string>();
  }
  return {};
}

}  // namespace

std::string FormatServiceRecord(std::string_view channel, std::string_view line) {
  const auto record = Json::parse(line, nullptr, false);
  if (!record.is_object() || !record.contains("ev")) {
    return fmt::format("{:<13} (unreadable) {}", channel, line);
  }
  std::string time = record.value("t", std::string());
  // 2024-10-01T12:00:01.234Z is shown as 2024-10-01 12:00:01.234.
  std::replace(time.begin(), time.end(), 'T', ' ');
  if (!time.empty() && time.back() == 'Z') time.pop_back();
  std::string out = time;
  if (record.contains("sim") && record["sim"].is_number()) {
    out += fmt::format("  +{:.3f}", record["sim"].get<double>());
  }
  out += fmt::format("  {:<13} {}", channel, ValueText(record["ev"]));
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (it.key() == "t" || it.key() == "sim" || it.key() == "ev") continue;
    out += fmt::format("  {}={}", it.key(), ValueText(it.value()));
  }
  return out;
}

void PrintServiceLogs(const std::filesystem::path& dataDir, bool follow, std::ostream& out,
                      std::stop_token stop) {
  std::map<std::string_view, std::uintmax_t> offsets;
  std::vector<Record> records;
  for (auto channel : kServiceLogChannels) {
    // A new entry starts at 0. The reference lets ReadNewLines store the position that the follow
    // loop goes on from.
    auto& offset = offsets[channel];
    for (auto& line : ReadNewLines(ServiceLog::FileOf(dataDir, channel), offset)) {
      records.push_back({TimeOf(line), FormatServiceRecord(channel, line)});
    }
  }
  // Time stamps are ISO texts, so their order is the order of time.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.time < b.time; });
  for (const auto& r : records) out << r.text << '\n';
  if (records.empty() && !follow) {
    out << "no service records in " << dataDir.string() << '\n';
  }
  out.flush();
  while (follow && !stop.stop_requested()) {
    std::this_thread::sleep_for(kPollInterval);
    // Not sorted here: records found in one poll come out channel by channel. A stop request is
    // noticed between polls, so returning can take one interval and one read.
    for (auto channel : kServiceLogChannels) {
      for (auto& line : ReadNewLines(ServiceLog::FileOf(dataDir, channel), offsets[channel])) {
        out << FormatServiceRecord(channel, line) << '\n';
      }
    }
    out.flush();
  }
}

}  // namespace dd
