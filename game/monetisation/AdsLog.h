#pragma once
// The advert layer's lines in the engine log. They are written only while logging is on (the
// stored "UseLogs", or the hidden toggle of the first run), so a player's log holds nothing of
// the advert layer unless they asked for it. The switch is set when the advert layer is created.
//
// Broken data (a stored or remote setting that does not read, a bad authored value) is not a
// diagnostic line: it is always warned about, through the engine's own LogWarn.
#include "engine/core/Log.h"

namespace dd::game {

class AdsLog {
 public:
  AdsLog() = delete;

  static void SetEnabled(bool on) { enabled_ = on; }
  [[nodiscard]] static bool Enabled() { return enabled_; }

  template <class... Args>
  static void Info(dd::LogFormat<Args...> fmt, Args&&... args) {
    if (enabled_) dd::LogInfo(fmt, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void Error(dd::LogFormat<Args...> fmt, Args&&... args) {
    if (enabled_) dd::LogError(fmt, std::forward<Args>(args)...);
  }

 private:
  static inline bool enabled_ = false;
};

}  // namespace dd::game
