/*
 * Decides how each advert load and show will turn out by comparing seeded random draws with the
 * rates set for its format. Settings pass through Sanitised on the way in, from the constructor
 * and the setters alike, so PlanLoad and PlanShow use them without range checks. One mutex guards
 * the settings, the one-shot counters and the generator, so settings may change on one thread
 * while another plans.
 */
#include "engine/services/AdBehaviourTable.h"

#include <algorithm>

namespace dd {

AdBehaviour Sanitised(AdBehaviour b) {
  auto rate = [](double v) { return std::clamp(v, 0.0, 1.0); };
  b.fill = rate(b.fill);
  b.loadFailRate = rate(b.loadFailRate);
  b.displayFailRate = rate(b.displayFailRate);
  b.earlyCloseRate = rate(b.earlyCloseRate);
  // The minimum is corrected first because the maximum is then raised to it: -1 and -3 become 0
  // and 0, while 2 and 1 become 2 and 2.
  b.latencyMin = std::max(0.0, b.latencyMin);
  b.latencyMax = std::max(b.latencyMin, b.latencyMax);
  b.revenue = std::max(0.0, b.revenue);
  return b;
}

AdBehaviourTable::AdBehaviourTable(const std::array<AdBehaviour, kAdKindCount>& formats,
                                   std::uint64_t seed)
    : rng_(seed) {
  for (AdKind k : kAllAdKinds) entries_[Index(k)].behaviour = Sanitised(formats[Index(k)]);
}

AdBehaviour AdBehaviourTable::Get(AdKind kind) const {
  std::lock_guard lock(mutex_);
  return entries_[Index(kind)].behaviour;
}

void AdBehaviourTable::Set(AdKind kind, const AdBehaviour& behaviour) {
  std::lock_guard lock(mutex_);
  entries_[Index(kind)].behaviour = Sanitised(behaviour);
}

void AdBehaviourTable::SetFill(AdKind kind, double fill) {
  std::lock_guard lock(mutex_);
  AdBehaviour& b = entries_[Index(kind)].behaviour;
  // The raw value is stored and the whole record cleaned again under the same lock, so Get cannot
  // see it out of range; 1.4 ends up as 1.0.
  b.fill = fill;
  b = Sanitised(b);
}

void AdBehaviourTable::SetLatency(AdKind kind, double minSeconds, double maxSeconds) {
  std::lock_guard lock(mutex_);
  AdBehaviour& b = entries_[Index(kind)].behaviour;
  b.latencyMin = minSeconds;
  b.latencyMax = maxSeconds;
  b = Sanitised(b);
}

void AdBehaviourTable::FailNextLoads(AdKind kind, int count) {
  std::lock_guard lock(mutex_);
  // Replaces what is left of an earlier call instead of adding to it: 2 followed by 1 leaves one
  // forced failure, and zero or less clears the switch.
  entries_[Index(kind)].failLoads = std::max(0, count);
}

void AdBehaviourTable::FailNextShows(AdKind kind, int count) {
  std::lock_guard lock(mutex_);
  entries_[Index(kind)].failShows = std::max(0, count);
}

void AdBehaviourTable::CloseNextEarly(AdKind kind, int count) {
  std::lock_guard lock(mutex_);
  entries_[Index(kind)].closeEarly = std::max(0, count);
}

double AdBehaviourTable::Draw() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

AdBehaviourTable::LoadPlan AdBehaviourTable::PlanLoad(AdKind kind) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[Index(kind)];
  // Always three draws, so that switching one setting does not shift every later outcome.
  const double failDraw = Draw();
  const double fillDraw = Draw();
  const double latencyDraw = Draw();
  LoadPlan plan;
  // A linear blend of the two limits: 0.5 and 2.5 with a draw of 0.25 give 1.0 second. Failed
  // loads get a latency too.
  plan.latency = e.behaviour.latencyMin + (e.behaviour.latencyMax - e.behaviour.latencyMin) *
                                              latencyDraw;
  // Forced failures come before the rates, and the counter drops by one per load until the rates
  // apply again.
  if (e.failLoads > 0) {
    --e.failLoads;
    plan.result = LoadResult::NetworkError;
  } else if (failDraw < e.behaviour.loadFailRate) {
    plan.result = LoadResult::NetworkError;
  } else if (fillDraw >= e.behaviour.fill) {
    // With a fill of 0.7, a draw of 0.7 or more lands here; a fill of 0 refuses every load that
    // gets this far.
    plan.result = LoadResult::NoFill;
  }
  return plan;
}

AdBehaviourTable::ShowPlan AdBehaviourTable::PlanShow(AdKind kind) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[Index(kind)];
  // Both draws are taken even if a switch settles the result, which keeps later outcomes in step
  // with the seed.
  const double failDraw = Draw();
  const double closeDraw = Draw();
  ShowPlan plan;
  if (e.failShows > 0) {
    --e.failShows;
    plan.failsToDisplay = true;
  } else {
    plan.failsToDisplay = failDraw < e.behaviour.displayFailRate;
  }
  // An early close is used up only by a show that reaches the screen, so a failed display leaves
  // closeEarly for the next one.
  if (!plan.failsToDisplay) {
    if (e.closeEarly > 0) {
      --e.closeEarly;
      plan.closesEarly = true;
    } else {
      plan.closesEarly = closeDraw < e.behaviour.earlyCloseRate;
    }
  }
  return plan;
}

}  // namespace dd
