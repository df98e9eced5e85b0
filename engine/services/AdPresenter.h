#pragma once
// The screen that full-screen adverts of both simulated networks take over: one card at a time.
//
// Headless (the default), a simulator closes its own card after the display time. With the
// External mode the front end presents the card: it polls Current() each frame, draws the card
// with a countdown from `displaySeconds` and a close button, and calls Finish() when the card was
// watched to the end or closed early. Either way the simulator raises the advert's events on its
// own thread, never on the caller's. Any thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/AdTypes.h"

namespace dd {

enum class AdCloseReason { Watched, ClosedEarly };

struct AdCard {
  std::uint64_t id = 0;
  std::string network;  // "primary" or "secondary"
  AdKind kind = AdKind::Interstitial;
  std::string unit;
  std::string placement;
  bool rewarded = false;        // the reward is granted only when watched to the end
  double displaySeconds = 0.0;  // how long it runs before it may close by itself
  double shownAt = 0.0;         // simulated time it appeared
  bool external = false;        // presented by the front end
};

class AdPresenter {
 public:
  enum class Mode { Headless, External };

  AdPresenter(Mode mode, double displaySeconds);

  void SetMode(Mode mode);
  [[nodiscard]] Mode GetMode() const;
  void SetDisplaySeconds(double seconds);
  [[nodiscard]] double DisplaySeconds() const;

  // --- The front end ---
  // The card on screen, if any.
  [[nodiscard]] std::optional<AdCard> Current() const;
  // Its id, 0 for none: cheap enough for every frame (Current() copies texts).
  [[nodiscard]] std::uint64_t CurrentId() const;
  // Ends the card: false when `id` is not on screen (already closed by its simulator).
  bool Finish(std::uint64_t id, AdCloseReason reason);
  // The player tapped the card's advert.
  bool Click(std::uint64_t id);

  // --- The simulators ---
  struct Hooks {
    std::function<void(AdCloseReason)> finished;  // Finish() from the front end
    std::function<void()> clicked;
  };
  // Puts up a card (its id, mode and display time are filled in here); nullopt when another
  // card is on screen.
  [[nodiscard]] std::optional<AdCard> Begin(AdCard card, Hooks hooks);
  // The simulator closes its own card; false when it had already been finished.
  bool End(std::uint64_t id);
  // A simulator shutting down takes its card off the screen without any event.
  void Abandon(const std::string& network);

 private:
  mutable std::mutex mutex_;
  Mode mode_;
  double displaySeconds_;
  std::uint64_t nextId_ = 1;
  std::optional<AdCard> current_;
  Hooks hooks_;
};

}  // namespace dd
