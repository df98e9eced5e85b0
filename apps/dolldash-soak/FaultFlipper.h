#pragma once
// Makes the simulated services misbehave at random while the bot plays: advert fill goes up and
// down, loads fail, the connection drops for a few seconds, adverts are closed before their end.
// Each flip is one frame's decision from a seeded generator, so a run can be repeated.
#include <cstdint>
#include <random>
#include <string>

namespace dd {
class ServiceHub;
}

namespace dd::game {

class FaultFlipper {
 public:
  struct Counts {
    long fill = 0, loadFailures = 0, offline = 0, earlyCloses = 0;
  };

  // `meanSeconds`: the average time between two flips; `kinds` the faults to flip, any of
  // "fill", "load", "offline", "early" separated by commas (empty: all).
  explicit FaultFlipper(std::uint64_t seed, double meanSeconds = 3.0, const std::string& kinds = {});

  // Once per frame, with the real (unscaled) time now: the game's own clock stops while a popup
  // pauses it, and a dropped connection must still come back.
  void Frame(ServiceHub& hub, double now, float dt);

  [[nodiscard]] const Counts& counts() const { return counts_; }
  [[nodiscard]] std::string Describe() const;

 private:
  std::mt19937_64 rng_;
  double meanSeconds_;
  bool enabled_[4] = {true, true, true, true};
  double onlineAt_ = -1.0;  // the time the dropped connection comes back; < 0 while online
  Counts counts_;
};

}  // namespace dd::game
