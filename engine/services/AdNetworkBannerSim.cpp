/*
 * Plays a banner view that loads, refreshes itself and reports impressions. LoadAd starts a chain
 * in which StartLoadLocked settles the outcome, CompleteLoad applies it after the latency and, if
 * refreshing is configured, a timer leads through Refresh to the next load. Each step carries the
 * generation it began with; LoadAd and Destroy raise generation_, which turns older steps into
 * no-ops. Visibility runs beside this chain, and an advert filled while hidden has its impression
 * counted at the next Show. State changes happen under mutex_, while events are raised without it
 * on the network's worker.
 */
#include "engine/services/AdNetworkBannerSim.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/AdNetworkSimCore.h"
#include "engine/services/ConnectivityService.h"
#include "engine/services/SecondaryTestUnits.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimWorker.h"

namespace dd {

namespace {
constexpr const char* kNet = "secondary";

// Converts to millionths of the currency unit, rounded to the nearest: 0.0035 becomes 3500.
AdValue ValueOf(double revenue, const std::string& currency) {
  return AdValue{std::llround(revenue * 1'000'000.0), currency, AdValue::Precision::Precise};
}
}  // namespace

AdNetworkBannerSim::AdNetworkBannerSim(std::shared_ptr<AdNetworkSimCore> core, std::string unit,
                                       AdSize size, AdNetworkPosition position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}

AdNetworkBannerSim::~AdNetworkBannerSim() { Destroy(); }

// Takes no lock, so it works with mutex_ held, as in Show, and without it, as in AutoCollapse.
void AdNetworkBannerSim::Record(const char* event) const {
  core_->log.Write("ads", event,
                   {{"net", kNet}, {"kind", "banner"}, {"unit", unit_},
                    {"test", secondary_test_units::IsTestUnit(unit_)}});
}

void AdNetworkBannerSim::LoadAd(const AdRequest& request) {
  auto live = core_->LockIfAlive();
  if (!live) return;
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  // Kept whole because each refresh reads the extras again and LastRequest returns it.
  request_ = request;
  collapsibleRequest_ = false;
  if (auto it = request.extras.find("collapsible"); it != request.extras.end()) {
    // The match is exact, so "Top" gets the warning and an ordinary banner; the load goes ahead
    // either way.
    if (it->second == "top" || it->second == "bottom") {
      collapsibleRequest_ = true;
    } else {
      LogWarn("secondary ads: banner '{}': extra \"collapsible\" = '{}' is neither \"top\" nor "
              "\"bottom\"; loading an ordinary banner",
              unit_, it->second);
    }
  }
  ++generation_;  // supersedes a load or refresh in flight
  StartLoadLocked(true);
}

// The caller holds mutex_. The result, collapsibility and revenue are all fixed now and carried by
// the posted job, so a settings change or a lost connection during the latency affects the next
// load, not this one.
void AdNetworkBannerSim::StartLoadLocked(bool firstOfRequest) {
  AdNetworkSimCore& core = *core_;
  const AdBehaviourTable::LoadPlan plan = core.behaviour.PlanLoad(AdKind::Banner);
  auto result = plan.result;
  // Checked after PlanLoad, so an offline load still takes its draws and keeps the seeded sequence
  // in step.
  if (!core.connectivity.IsOnline()) result = AdBehaviourTable::LoadResult::NetworkError;
  const double latency = plan.latency * core.latencyScale;
  // Only the first load of a request can be collapsible; its refreshes bring ordinary banners.
  const bool collapsible = firstOfRequest && collapsibleRequest_ && core.config.collapsibleFill;
  const double revenue = core.behaviour.Get(AdKind::Banner).revenue;
  loading_ = true;
  auto npa = request_.extras.find("npa");
  core.log.Write("ads", "load",
                 {{"net", kNet}, {"kind", "banner"}, {"unit", unit_},
                  {"latency", std::round(latency * 1000.0) / 1000.0},
                  {"npa", npa == request_.extras.end() ? "" : npa->second},
                  {"collapsible", firstOfRequest && collapsibleRequest_},
                  {"test", secondary_test_units::IsTestUnit(unit_)}});
  core.worker.Post(latency, [weak = weak_from_this(), generation = generation_, result,
                             collapsible, revenue] {
    if (auto self = weak.lock()) self->CompleteLoad(generation, result, collapsible, revenue);
  });
}

void AdNetworkBannerSim::CompleteLoad(std::uint64_t generation,
                                      AdBehaviourTable::LoadResult result, bool collapsible,
                                      double revenue) {
  AdNetworkSimCore& core = *core_;
  const bool filled = result == AdBehaviourTable::LoadResult::Filled;
  bool impression = false;
  {
    std::lock_guard lock(mutex_);
    // If LoadAd is called again while a load with generation 4 is waiting, generation_ becomes 5
    // and the old load stops here, with no event and no refresh timer. The check must precede the
    // next line, because loading_ then belongs to the newer load.
    if (destroyed_ || generation != generation_) return;
    loading_ = false;
    // A failure skips this block, so a view that already had an advert keeps it along with its
    // revenue and flags.
    if (filled) {
      loaded_ = true;
      collapsible_ = collapsible;
      expanded_ = collapsible;
      revenue_ = revenue;
      // A visible view earns the impression now, a hidden one leaves it for Show. Several
      // refreshes while hidden still leave a single impression due, for the latest advert.
      impression = visible_;
      impressionDue_ = !visible_;
    }
    // The view keeps refreshing after a failure too, as the real one does.
    if (core.config.bannerRefreshSeconds > 0.0) {
      // The interval runs from completion, not from the start of the load: 30 seconds of refresh
      // and 2 of latency put the starts 32 seconds apart. Zero or less turns refreshing off.
      core.worker.Post(core.config.bannerRefreshSeconds,
                       [weak = weak_from_this(), generation] {
                         if (auto self = weak.lock()) self->Refresh(generation);
                       });
    }
    if (filled && collapsible && core.config.collapsibleAutoCloseSeconds > 0.0) {
      core.worker.Post(core.config.collapsibleAutoCloseSeconds,
                       [weak = weak_from_this(), generation] {
                         if (auto self = weak.lock()) self->AutoCollapse(generation);
                       });
    }
  }
  // From here on mutex_ is free, so a handler may call LoadAd, Show or Destroy on this view.
  if (!filled) {
    const bool noFill = result == AdBehaviourTable::LoadResult::NoFill;
    AdNetworkError error{noFill ? AdNetworkErrorCode::NoFill : AdNetworkErrorCode::NetworkError,
                         noFill ? "No fill." : "Network error (simulated).", "sim.network"};
    core.log.Write("ads", "load_failed",
                   {{"net", kNet}, {"kind", "banner"}, {"unit", unit_},
                    {"code", static_cast<int>(error.code)}, {"message", error.message}});
    events_.OnLoadFailed.Emit(error);
    return;
  }
  core.log.Write("ads", "loaded",
                 {{"net", kNet}, {"kind", "banner"}, {"unit", unit_}, {"collapsible", collapsible}});
  events_.OnLoaded.Emit();
  // Uses the answer taken under the lock, as visible_ may have changed since; Show cannot count
  // the same impression, because impressionDue_ was cleared with it.
  if (impression) {
    core.CountShown(AdKind::Banner);
    core.log.Write("ads", "impression",
                   {{"net", kNet}, {"kind", "banner"}, {"unit", unit_}, {"revenue", revenue}});
    events_.OnPaid.Emit(ValueOf(revenue, core.config.currency));
  }
}

void AdNetworkBannerSim::Refresh(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (destroyed_ || generation != generation_ || loading_) return;
  // The generation stays the same, so the new load belongs to the same request and its completion
  // can start the next refresh timer.
  StartLoadLocked(false);
}

void AdNetworkBannerSim::AutoCollapse(std::uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    // A refresh keeps the generation, so expanded_ is what stops this timer once an ordinary
    // banner has replaced the collapsible one or the user has closed it.
    if (destroyed_ || generation != generation_ || !expanded_) return;
    expanded_ = false;
  }
  Record("collapsed");
  // Already on the worker, so the event is raised directly, after the lock is released.
  events_.OnClosed.Emit();
}

bool AdNetworkBannerSim::CollapseByUser() {
  auto live = core_->LockIfAlive();
  if (!live) return false;
  std::lock_guard lock(mutex_);
  if (destroyed_ || !expanded_) return false;
  expanded_ = false;
  Record("collapsed");
  // Posted so that the event arrives on the network's thread and its handlers run without mutex_.
  // The return value only says that the collapse took place; the event follows later.
  core_->worker.Post(0.0, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->events_.OnClosed.Emit();
  });
  return true;
}

bool AdNetworkBannerSim::SimulateClick() {
  auto live = core_->LockIfAlive();
  if (!live) return false;
  std::lock_guard lock(mutex_);
  // A click needs an advert on a visible view; otherwise nothing is logged or raised and the
  // caller gets false.
  if (destroyed_ || !visible_ || !loaded_) return false;
  Record("clicked");
  core_->worker.Post(0.0, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->events_.OnClicked.Emit();
  });
  return true;
}

void AdNetworkBannerSim::Show() {
  auto live = core_->LockIfAlive();
  if (!live) return;
  std::lock_guard lock(mutex_);
  // A repeated Show stops here, so view_shown is logged once for each change from hidden to
  // visible.
  if (destroyed_ || visible_) return;
  visible_ = true;
  Record("view_shown");
  // Settles the impression CompleteLoad left for a hidden view. Clearing the flag keeps a later
  // Hide and Show from paying twice for the same advert.
  if (loaded_ && impressionDue_) {
    impressionDue_ = false;
    core_->CountShown(AdKind::Banner);
    core_->log.Write("ads", "impression",
                     {{"net", kNet}, {"kind", "banner"}, {"unit", unit_}, {"revenue", revenue_}});
    core_->worker.Post(0.0, [weak = weak_from_this(),
                             value = ValueOf(revenue_, core_->config.currency)] {
      if (auto self = weak.lock()) self->events_.OnPaid.Emit(value);
    });
  }
}

void AdNetworkBannerSim::Hide() {
  auto live = core_->LockIfAlive();
  if (!live) return;
  std::lock_guard lock(mutex_);
  // Hiding stops neither loads nor refresh timers; an advert filled meanwhile waits for Show to
  // count it.
  if (destroyed_ || !visible_) return;
  visible_ = false;
  Record("view_hidden");
}

void AdNetworkBannerSim::Destroy() {
  {
    // May be empty, in which case only the log entry is skipped; the view is still marked
    // destroyed and its events closed.
    auto live = core_->LockIfAlive();
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    ++generation_;
    if (live) Record("view_destroyed");
  }
  // Without any lock held: this waits for a callback of this view running on the network's
  // thread, and that callback may call back into the view.
  events_.CloseAll();
}

void AdNetworkBannerSim::SetPosition(AdNetworkPosition position) {
  auto live = core_->LockIfAlive();
  std::lock_guard lock(mutex_);
  position_ = position;
  if (live && !destroyed_) {
    core_->log.Write("ads", "view_position", {{"net", kNet}, {"kind", "banner"}, {"unit", unit_},
                                              {"position", ToString(position)}});
  }
}

bool AdNetworkBannerSim::IsCollapsible() const {
  std::lock_guard lock(mutex_);
  // Stays true after the banner has collapsed, as it describes the loaded advert; IsExpanded tells
  // whether it is still open.
  return loaded_ && collapsible_;
}

bool AdNetworkBannerSim::IsVisible() const {
  std::lock_guard lock(mutex_);
  return visible_ && !destroyed_;
}

bool AdNetworkBannerSim::IsLoaded() const {
  std::lock_guard lock(mutex_);
  // Neither a new LoadAd nor a failed load clears loaded_, so this holds from the first fill until
  // Destroy.
  return loaded_ && !destroyed_;
}

bool AdNetworkBannerSim::IsExpanded() const {
  std::lock_guard lock(mutex_);
  return expanded_ && !destroyed_;
}

bool AdNetworkBannerSim::IsDestroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

AdNetworkPosition AdNetworkBannerSim::Position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

AdRequest AdNetworkBannerSim::LastRequest() const {
  std::lock_guard lock(mutex_);
  // Returned as a copy made under the lock, so the caller can keep it while LoadAd replaces the
  // original.
  return request_;
}

}  // namespace dd
