#pragma once
// Reads the service logs back for a person (`dolldash logs [--follow]`): every record of every
// channel in time order, one line each,
//   2024-10-01 12:00:01.234  +12.345  ads          shown  net=primary kind=rewarded unit=r1
// With `follow`, keeps printing records as they are appended, until `stop` is requested (or for
// ever). A line that is not a record is printed as it is, marked "(unreadable)".
#include <filesystem>
#include <ostream>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dd {

void PrintServiceLogs(const std::filesystem::path& dataDir, bool follow, std::ostream& out,
                      std::stop_token stop = {});

// One record as its readable line (without the line break).
[[nodiscard]] std::string FormatServiceRecord(std::string_view channel, std::string_view line);

}  // namespace dd
