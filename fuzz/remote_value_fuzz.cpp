// Remote configuration values: any text reads as a number and a flag without fault, and the
// number read writes back as text that reads the same.
#include <string>

#include "FuzzSupport.h"
#include "engine/services/RemoteValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  dd::fuzz::QuietLogs();
  const dd::RemoteValue value(std::string(dd::fuzz::AsText(data, size)), dd::RemoteValueSource::Remote, "fuzz");
  const std::int64_t n = value.LongValue();
  (void)value.BooleanValue();
  const dd::RemoteValue written(std::to_string(n), dd::RemoteValueSource::Remote, "fuzz");
  if (written.LongValue() != n) dd::fuzz::RoundTripFailed("number changed on re-read");
  const dd::RemoteValue flag(written.BooleanValue() ? "true" : "false", dd::RemoteValueSource::Remote, "fuzz");
  if (flag.BooleanValue() != written.BooleanValue()) dd::fuzz::RoundTripFailed("flag changed on re-read");
  return 0;
}
