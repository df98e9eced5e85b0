/*
 * Takes one full-screen advert through its single showing. Show gets a plan from the behaviour
 * table, puts a card on the presenter and queues the opening events on the network's worker. The
 * showing ends in Finish, reached from the presenter's hook or from a timer, and Finish pays the
 * reward before it raises closed. Queued jobs hold weak pointers, so they do nothing once the
 * advert is gone, and mutex_ guards the flags that tell them whether the showing is still current.
 */
#include "engine/services/AdNetworkAdSim.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/AdNetworkSimCore.h"
#include "engine/services/SecondaryTestUnits.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"
#include "engine/services/SimWorker.h"

namespace dd {

namespace {
constexpr const char* kNet = "secondary";
}  // namespace

// The advert must be owned by a shared_ptr: otherwise weak_from_this is empty and the jobs it
// posts do nothing.
AdNetworkAdSim::AdNetworkAdSim(std::shared_ptr<AdNetworkSimCore> core, AdKind kind,
                               std::string unit, double revenue)
    : core_(std::move(core)), kind_(kind), unit_(std::move(unit)), revenue_(revenue) {}

AdNetworkAdSim::~AdNetworkAdSim() { Destroy(); }

bool AdNetworkAdSim::CanShowAd() const {
  std::lock_guard lock(mutex_);
  return !used_ && !destroyed_;
}

void AdNetworkAdSim::PostFailure(AdNetworkErrorCode code, const char* message) {
  core_->log.Write("ads", "display_failed",
                   {{"net", kNet}, {"kind", ToString(kind_)}, {"unit", unit_},
                    {"code", static_cast<int>(code)}, {"message", message}});
  // Posted instead of emitted here because Show calls this with mutex_ held, and a handler that
  // called CanShowAd would lock it again. The message is captured as a bare pointer, so pass
  // string literals or other text that outlives the job.
  core_->worker.Post(0.0, [weak = weak_from_this(), code, message] {
    if (auto self = weak.lock()) {
      self->events_.OnFailedToShow.Emit(AdNetworkError{code, message, "sim.network"});
    }
  });
}

void AdNetworkAdSim::Show() { Show(nullptr); }

void AdNetworkAdSim::Show(std::function<void(const AdNetworkReward&)> onEarned) {
  // Obtained before mutex_, the same order as in Destroy. If it comes back empty, the call ends
  // without an event.
  auto live = core_->LockIfAlive();
  if (!live) return;
  std::lock_guard lock(mutex_);
  if (destroyed_) {
    LogWarn("secondary ads: show of a destroyed {} advert '{}' ignored", ToString(kind_), unit_);
    return;
  }
  if (used_) {
    PostFailure(AdNetworkErrorCode::AdAlreadyUsed, "The ad has already been shown.");
    return;
  }
  // Planned before the presenter is asked, so a show refused because of another advert has still
  // taken its draws and any one-shot switch.
  const AdBehaviourTable::ShowPlan plan = core_->behaviour.PlanShow(kind_);
  if (plan.failsToDisplay) {
    // A failed display spends the advert, unlike a refusal by the presenter below, which leaves
    // used_ false so that the same advert can be shown later.
    used_ = true;
    PostFailure(AdNetworkErrorCode::DisplayFailed, "The ad failed to display (simulated).");
    return;
  }
  AdCard request;
  request.network = kNet;
  request.kind = kind_;
  request.unit = unit_;
  request.rewarded = kind_ == AdKind::Rewarded;
  request.shownAt = core_->clock.Now();
  AdPresenter::Hooks hooks;
  // The front end calls these on its own thread; the events still come from the network's.
  hooks.finished = [weak = weak_from_this(), core = core_](AdCloseReason reason) {
    auto alive = core->LockIfAlive();
    if (!alive) return;
    core->worker.Post(0.0, [weak, reason] {
      if (auto self = weak.lock()) {
        std::uint64_t card;
        {
          // The hook is built before Begin hands out the card's id, so the id is read here. Show
          // holds mutex_ until card_ is set, so this waits for the right value even if the front
          // end finishes at once.
          std::lock_guard lock(self->mutex_);
          card = self->card_;
        }
        self->Finish(card, reason, true);
      }
    });
  };
  hooks.clicked = [weak = weak_from_this(), core = core_] {
    auto alive = core->LockIfAlive();
    if (!alive) return;
    core->worker.Post(0.0, [weak] {
      if (auto self = weak.lock()) self->events_.OnClicked.Emit();
    });
  };
  const std::optional<AdCard> card = core_->presenter.Begin(request, std::move(hooks));
  if (!card) {
    PostFailure(AdNetworkErrorCode::AnotherAdShowing, "Another full-screen ad is showing.");
    return;
  }
  used_ = true;
  showing_ = true;
  card_ = card->id;
  onEarned_ = Completion<AdNetworkReward>(std::move(onEarned));
  core_->CountShown(kind_);
  core_->log.Write("ads", "shown",
                   {{"net", kNet}, {"kind", ToString(kind_)}, {"unit", unit_},
                    {"revenue", revenue_}, {"presenter", card->external ? "external" : "headless"},
                    {"test", secondary_test_units::IsTestUnit(unit_)}});
  // The value is in millionths of the currency unit, rounded to the nearest: 0.0125 becomes 12500.
  const AdValue value{std::llround(revenue_ * 1'000'000.0), core_->config.currency,
                      AdValue::Precision::Precise};
  // A single job raises all three, which fixes their order.
  core_->worker.Post(0.0, [weak = weak_from_this(), value] {
    if (auto self = weak.lock()) {
      self->events_.OnOpened.Emit();
      self->events_.OnImpression.Emit();
      self->events_.OnPaid.Emit(value);
    }
  });
  // An external card is ended by the front end through the finished hook; any other needs this
  // timer. An early close comes at half time, so a 30 second card ends after 15 as ClosedEarly and
  // earns no reward.
  if (!card->external) {
    const double shownFor = plan.closesEarly ? card->displaySeconds * 0.5 : card->displaySeconds;
    const AdCloseReason reason = plan.closesEarly ? AdCloseReason::ClosedEarly
                                                  : AdCloseReason::Watched;
    core_->worker.Post(shownFor, [weak = weak_from_this(), id = card->id, reason] {
      if (auto self = weak.lock()) self->Finish(id, reason, false);
    });
  }
}

void AdNetworkAdSim::Finish(std::uint64_t card, AdCloseReason reason, bool byPresenter) {
  // Whichever ends the card first, its own timer or the front end, decides how it ended.
  if (!byPresenter && !core_->presenter.End(card)) return;
  Completion<AdNetworkReward> onEarned;
  {
    std::lock_guard lock(mutex_);
    // Clearing showing_ under the lock lets just one call past this check, so closed is raised at
    // most once for a showing.
    if (destroyed_ || !showing_ || card_ != card) return;
    showing_ = false;
    onEarned = onEarned_;  // the same slot: Destroy() can still cancel it while it runs
  }
  const bool rewarded = kind_ == AdKind::Rewarded && reason == AdCloseReason::Watched;
  core_->log.Write("ads", "closed",
                   {{"net", kNet}, {"kind", ToString(kind_)}, {"unit", unit_},
                    {"watched", reason == AdCloseReason::Watched}, {"rewarded", rewarded}});
  // Runs after mutex_ is released, so the callback and the closed handlers may call back into the
  // advert.
  if (rewarded) onEarned.Invoke(AdNetworkReward{});
  events_.OnClosed.Emit();
}

void AdNetworkAdSim::Destroy() {
  Completion<AdNetworkReward> onEarned;
  {
    // May be empty here; the advert is still marked destroyed and its events closed, and only the
    // presenter call is left out.
    auto live = core_->LockIfAlive();
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    onEarned = onEarned_;
    // An advert destroyed while on screen takes its card down with it.
    if (showing_ && live) core_->presenter.End(card_);
    showing_ = false;
  }
  // Both calls wait until the locks are released, since CloseAll can wait for a running handler
  // that itself needs mutex_.
  onEarned.Handle().Cancel();
  events_.CloseAll();
}

}  // namespace dd
