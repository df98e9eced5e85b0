/*
 * Reads configuration text as a whole number or a boolean. Both readers work on a trimmed copy, so
 * StringValue still gives the text as stored, and both fall back to 0 or false instead of failing.
 */
#include "engine/services/RemoteValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace dd {

const char* ToString(RemoteValueSource source) {
  switch (source) {
    case RemoteValueSource::Static: return "static";
    case RemoteValueSource::Default: return "default";
    case RemoteValueSource::Remote: return "remote";
  }
  return "static";
}

namespace {
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}
}  // namespace

std::int64_t RemoteValue::LongValue() const {
  const std::string t = Trimmed(text_);
  if (t.empty()) {
    if (source_ != RemoteValueSource::Static) {
      LogWarn("remote config: value '{}' is empty; reading it as 0", key_);
    }
    return 0;
  }
  std::int64_t whole = 0;
  // from_chars stops at the first character it cannot use, so the end check refuses "12abc". "3.7"
  // stops at the dot and goes on to the decimal reading, which gives 3; "-3.7" gives -3.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
  if (ec == std::errc() && end == t.data() + t.size()) return whole;
  double number = 0.0;
  auto [dend, dec] = std::from_chars(t.data(), t.data() + t.size(), number);
  // The limit stays just below 2^63, about 9.22e18, because casting a double outside the integer's
  // range is undefined.
  if (dec == std::errc() && dend == t.data() + t.size() && std::isfinite(number) &&
      std::abs(number) < 9.2e18) {
    return static_cast<std::int64_t>(number);
  }
  LogWarn("remote config: value '{}' = '{}' is not a number; reading it as 0", key_, text_);
  return 0;
}

bool RemoteValue::BooleanValue() const {
  std::string t = Trimmed(text_);
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
  // Empty text is false without a warning whatever its source, unlike in LongValue.
  if (t == "false" || t == "0" || t == "no" || t == "off" || t.empty()) return false;
  LogWarn("remote config: value '{}' = '{}' is not a boolean; reading it as false", key_, text_);
  return false;
}

}  // namespace dd
