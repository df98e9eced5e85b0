#pragma once
// Shared by the fuzz entry points: inputs are capped so a run spends its time on parsing, not on
// megabyte inputs or stack-deep nesting, and logs are silenced so warnings do not flood the run.
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dd::fuzz {

inline constexpr std::size_t kMaxInputBytes = 64 * 1024;
inline constexpr int kMaxNesting = 64;

inline void QuietLogs() {
  static const bool once = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)once;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// JSON parsers recurse per nesting level; deeper input than any real file is refused up front.
inline bool TooDeep(std::string_view text, int limit = kMaxNesting) {
  int depth = 0;
  for (char c : text) {
    if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// A round trip that does not reproduce itself is a bug the sanitizers cannot see: stop loudly.
[[noreturn]] void RoundTripFailed(const char* what);

}  // namespace dd::fuzz
