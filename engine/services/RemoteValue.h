#pragma once
// One value of the remote configuration, held as text and read as the type the caller wants.
#include <cstdint>
#include <string>

namespace dd {

enum class RemoteValueSource { Static, Default, Remote };
[[nodiscard]] const char* ToString(RemoteValueSource source);

class RemoteValue {
 public:
  RemoteValue() = default;
  RemoteValue(std::string text, RemoteValueSource source, std::string key = {})
      : text_(std::move(text)), source_(source), key_(std::move(key)) {}

  [[nodiscard]] const std::string& StringValue() const { return text_; }
  // A whole number, or a decimal one cut toward zero; anything else reads 0 with a warning
  // naming the key (the empty static value reads 0 quietly).
  [[nodiscard]] std::int64_t LongValue() const;
  // "true"/"1"/"yes"/"on" (any case) read true, "false"/"0"/"no"/"off" and "" read false;
  // anything else reads false with a warning naming the key.
  [[nodiscard]] bool BooleanValue() const;
  [[nodiscard]] RemoteValueSource Source() const { return source_; }

 private:
  std::string text_;
  RemoteValueSource source_ = RemoteValueSource::Static;
  std::string key_;
};

}  // namespace dd
