#pragma once
// The simulated toast: records each text with its duration (2 s short, 3.5 s long, as the
// system shows them) and the simulated time it appeared; the front end draws the current one.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/ToastService.h"

namespace dd {

class ServiceLog;
class SimClock;

struct ToastRecord {
  std::string text;
  ToastLength length = ToastLength::Short;
  double shownAt = 0.0;          // simulated seconds
  double durationSeconds = 0.0;
  std::uint64_t sequence = 0;    // grows by one per toast, so a drawer can tell a new one
};

inline constexpr double kToastShortSeconds = 2.0;
inline constexpr double kToastLongSeconds = 3.5;

class ToastSim final : public ToastService {
 public:
  ToastSim(const SimClock& clock, ServiceLog& log);

  void Show(std::string_view text, ToastLength length) override;

  [[nodiscard]] std::optional<ToastRecord> Last() const;
  // The toast still on screen at the simulated time now, if any.
  [[nodiscard]] std::optional<ToastRecord> Visible() const;
  // The visible toast's sequence number, 0 for none: cheap enough for every frame (Visible()
  // copies the text), so a drawer fetches the text only when the number changes.
  [[nodiscard]] std::uint64_t VisibleSequence() const;
  [[nodiscard]] int Count() const;

 private:
  const SimClock& clock_;
  ServiceLog& log_;
  mutable std::mutex mutex_;
  std::optional<ToastRecord> last_;
  std::uint64_t count_ = 0;
};

}  // namespace dd
