/*
 * Each frame draws from one seeded generator to decide whether a fault happens and which, then
 * passes it to the service hub and counts it. Repeating a run needs the same seed, the same
 * settings and the same sequence of frames, because each draw moves the generator on.
 */
#include "FaultFlipper.h"

#include <fmt/format.h>

#include "engine/services/ServiceHub.h"

namespace dd::game {

namespace {

constexpr AdKind kFullScreen[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen};
constexpr AdKind kAny[] = {AdKind::Banner, AdKind::MRec, AdKind::Interstitial, AdKind::Rewarded,
                           AdKind::AppOpen};
// Full fill is listed twice, so it comes up half the time.
constexpr double kFills[] = {0.0, 0.5, 1.0, 1.0};

}  // namespace

FaultFlipper::FaultFlipper(std::uint64_t seed, double meanSeconds, const std::string& kinds)
    : rng_(seed), meanSeconds_(meanSeconds) {
  if (kinds.empty()) return;
  const char* names[] = {"fill", "load", "offline", "early"};
  // The added commas make only whole names match: "fill,early" is searched as ",fill,early,".
  for (int i = 0; i < 4; ++i) enabled_[i] = ("," + kinds + ",").find(std::string(",") + names[i] + ",") != std::string::npos;
}

void FaultFlipper::Frame(ServiceHub& hub, double now, float dt) {
  if (onlineAt_ >= 0.0 && now >= onlineAt_) {
    hub.SetOnline(true);
    onlineAt_ = -1.0;
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // With dt = 1/60 and a mean of 3 s, the chance is 1/180 per frame.
  if (unit(rng_) >= dt / meanSeconds_) return;
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng_() % n); };
  const std::size_t kind = pick(4);
  // A disabled kind uses up the flip, so with one kind enabled faults come a quarter as often.
  if (!enabled_[kind]) return;
  switch (kind) {
    case 0:
      hub.SetFill(kAny[pick(std::size(kAny))], kFills[pick(std::size(kFills))]);
      ++counts_.fill;
      break;
    case 1:
      hub.FailNextLoads(kAny[pick(std::size(kAny))], 1 + static_cast<int>(pick(3)));
      ++counts_.loadFailures;
      break;
    case 2:
      if (onlineAt_ < 0.0) {
        hub.SetOnline(false);
        // Back after 1 to 8 seconds.
        onlineAt_ = now + 1.0 + 7.0 * unit(rng_);
        ++counts_.offline;
      }
      break;
    default:
      hub.CloseNextEarly(kFullScreen[pick(2)], 1);
      ++counts_.earlyCloses;
      break;
  }
}

std::string FaultFlipper::Describe() const {
  return fmt::format("{} fill changes, {} load-failure bursts, {} connection drops, {} early closes",
                     counts_.fill, counts_.loadFailures, counts_.offline, counts_.earlyCloses);
}

}  // namespace dd::game
