/*
 * Turns calls from the game into tasks on one worker thread, which report back after a simulated
 * delay. Loads, banner creation and initialisation first take the shared core's alive lock and
 * keep it until they return, so shutdown cannot slip in halfway; once the core is marked shut down
 * they post nothing. Locks are taken in one order, the core's first and then mutex_, which guards
 * the start and shutdown flags, the request configuration and the banner list. Adverts and banners
 * share ownership of the core, so they can outlive this object.
 */
#include "engine/services/AdNetworkSim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/AdNetworkAdSim.h"
#include "engine/services/ConnectivityService.h"
#include "engine/services/SecondaryTestUnits.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

namespace {
constexpr const char* kNet = "secondary";
}  // namespace

// worker_ is declared before core_, so it already exists when the core takes a reference to it. A
// negative latency scale counts as 0, which removes the delays instead of making them negative.
AdNetworkSim::AdNetworkSim(const AdNetworkConfig& config, const SimContext& context,
                           AdPresenter& presenter, const ConnectivityService& connectivity)
    : worker_("dd-ads-second", context.clock),
      core_(std::make_shared<AdNetworkSimCore>(config, context.clock, context.log, presenter,
                                               connectivity, worker_,
                                               std::max(0.0, context.latencyScale),
                                               context.seed + 1)) {}

AdNetworkSim::~AdNetworkSim() { Shutdown(); }

// Later calls, such as the destructor's after an explicit shutdown, return at the flag. mutex_ is
// released before the core is marked, because other calls wait for mutex_ while holding the core's
// lock, and the reverse order could deadlock. Marking precedes stopping, so no call guarded by the
// alive lock posts to a stopped worker. The card comes down last, when no task can still be
// running.
void AdNetworkSim::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
  }
  core_->MarkShutDown();
  worker_.Stop();
  core_->presenter.Abandon(kNet);
  // Views the game still holds go quiet: their listeners are let go now.
  for (auto& banner : Banners()) banner->Events().CloseAll();
}

void AdNetworkSim::SetRequestConfiguration(const AdNetworkRequestConfiguration& configuration) {
  {
    std::lock_guard lock(mutex_);
    requestConfig_ = configuration;
  }
  core_->log.Write("ads", "request_configuration",
                   {{"net", kNet}, {"child_directed", configuration.tagForChildDirectedTreatment},
                    {"test_devices", configuration.testDeviceIds}});
}

AdNetworkRequestConfiguration AdNetworkSim::RequestConfiguration() const {
  std::lock_guard lock(mutex_);
  return requestConfig_;
}

void AdNetworkSim::SetRaiseEventsOnMainThread(bool onMainThread) {
  core_->log.Write("ads", "events_on_main_thread", {{"net", kNet}, {"on", onMainThread}});
  if (onMainThread) {
    LogWarn("secondary ads: events on the main thread asked for; the simulator raises them on "
            "its own thread");
  }
}

CallHandle AdNetworkSim::Initialize(std::function<void(const AdNetworkInitStatus&)> done) {
  Completion<AdNetworkInitStatus> completion(std::move(done));
  auto live = core_->LockIfAlive();
  if (!live) return completion.Handle();
  bool first;
  {
    std::lock_guard lock(mutex_);
    // Decided under mutex_, so of several calls exactly one waits out the start-up time: 0.5
    // seconds at a latency scale of 2 makes 1.0.
    first = !initStarted_;
    initStarted_ = true;
  }
  core_->log.Write("ads", "initialize", {{"net", kNet}});
  // A second call completes at once, as the real network does once it is up.
  const double delay = first ? core_->config.initSeconds * core_->latencyScale : 0.0;
  // The flag is set before the completion runs, so a callback that asks IsInitialized() gets true.
  // Capturing `this` holds because the destructor stops the worker before the members go.
  worker_.Post(delay, [this, completion] {
    initialized_ = true;
    core_->log.Write("ads", "initialized", {{"net", kNet}});
    completion.Invoke(AdNetworkInitStatus{{{kAdNetworkLabel, true}}});
  });
  return completion.Handle();
}

AdSize AdNetworkSim::AnchoredAdaptiveBannerSize(int width, ScreenOrientation orientation) const {
  if (width <= 0) {
    LogWarn("secondary ads: adaptive banner width {} is not positive; using 320", width);
    width = 320;
  }
  // The network's own rule: about a sixth of the width tall in portrait, flatter in landscape,
  // within the heights its adverts come in.
  const double ratio = orientation == ScreenOrientation::Portrait ? 0.15625 : 0.1;
  const int minHeight = orientation == ScreenOrientation::Portrait ? 50 : 32;
  // In portrait a width of 400 gives 62.5, rounded to 63, while 1024 gives 160, cut to 90. In
  // landscape 200 gives 20, raised to 32.
  const int height = std::clamp(static_cast<int>(std::lround(width * ratio)), minHeight, 90);
  return AdSize{width, height, true};
}

std::shared_ptr<AdNetworkBanner> AdNetworkSim::CreateBannerView(const std::string& unit,
                                                                AdSize size,
                                                                AdNetworkPosition position) {
  // Built before the alive check, so the caller gets a view and not null even after shutdown; such
  // a view is neither listed nor logged.
  auto banner = std::make_shared<AdNetworkBannerSim>(core_, unit, size, position);
  auto live = core_->LockIfAlive();
  if (!live) return banner;  // inert: the network has shut down
  {
    std::lock_guard lock(mutex_);
    // The list holds weak pointers, so the caller decides how long a view lives. Dropping dead
    // entries here keeps the list from growing with each new view, and appending keeps it oldest
    // first.
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(banner);
  }
  core_->log.Write("ads", "view_created",
                   {{"net", kNet}, {"kind", "banner"}, {"unit", unit}, {"width", size.width},
                    {"height", size.height}, {"position", ToString(position)}});
  return banner;
}

// Returns owning pointers, so the views stay alive while the caller walks the result without
// mutex_ held.
std::vector<std::shared_ptr<AdNetworkBannerSim>> AdNetworkSim::Banners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<AdNetworkBannerSim>> live;
  for (const auto& weak : banners_) {
    auto banner = weak.lock();
    if (banner && !banner->IsDestroyed()) live.push_back(std::move(banner));
  }
  return live;
}

// Collapses at most one banner per call, the oldest that is expanded.
bool AdNetworkSim::CollapseBanner() {
  for (auto& banner : Banners()) {
    if (banner->CollapseByUser()) return true;
  }
  return false;
}

CallHandle AdNetworkSim::LoadAd(AdKind kind, const std::string& unit, const AdRequest& request,
                                std::function<void(const AdNetworkLoadResult&)> done) {
  DD_ASSERT(!IsViewKind(kind), "LoadAd is for full-screen adverts; banners load as views");
  Completion<AdNetworkLoadResult> completion(std::move(done));
  auto live = core_->LockIfAlive();
  if (!live) return completion.Handle();
  AdNetworkSimCore& core = *core_;
  auto npa = request.extras.find("npa");
  if (unit.empty()) {
    core.log.Write("ads", "load_failed",
                   {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                    {"message", "empty unit"}});
    // Posted with no delay rather than called here, so `done` runs on the worker thread like the
    // other outcomes.
    worker_.Post(0.0, [completion] {
      completion.Invoke(AdNetworkLoadResult{
          nullptr, AdNetworkError{AdNetworkErrorCode::InvalidRequest, "Invalid ad unit id.",
                                  "sim.network"}});
    });
    return completion.Handle();
  }
  // The outcome, delay and revenue are fixed now, not when the task runs: a connection lost or a
  // behaviour changed during the wait does not affect this load. Being offline replaces the
  // planned result but keeps the planned latency.
  const AdBehaviourTable::LoadPlan plan = core.behaviour.PlanLoad(kind);
  auto result = plan.result;
  if (!core.connectivity.IsOnline()) result = AdBehaviourTable::LoadResult::NetworkError;
  const double latency = plan.latency * core.latencyScale;
  const double revenue = core.behaviour.Get(kind).revenue;
  core.log.Write("ads", "load",
                 {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                  {"latency", std::round(latency * 1000.0) / 1000.0},
                  {"npa", npa == request.extras.end() ? "" : npa->second},
                  {"child_directed", RequestConfiguration().tagForChildDirectedTreatment},
                  {"test", secondary_test_units::IsTestUnit(unit)}});
  // Captures the core by shared pointer instead of `this`, since the advert made below needs its
  // own share of it. The advert object is created only when the load fills.
  worker_.Post(latency, [core = core_, completion, kind, unit, result, revenue] {
    if (result == AdBehaviourTable::LoadResult::Filled) {
      core->log.Write("ads", "loaded", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}});
      completion.Invoke(
          AdNetworkLoadResult{std::make_shared<AdNetworkAdSim>(core, kind, unit, revenue), {}});
      return;
    }
    // Whatever is neither filled nor no fill is reported as a network error.
    const bool noFill = result == AdBehaviourTable::LoadResult::NoFill;
    AdNetworkError error{noFill ? AdNetworkErrorCode::NoFill : AdNetworkErrorCode::NetworkError,
                         noFill ? "No fill." : "Network error (simulated).", "sim.network"};
    core->log.Write("ads", "load_failed",
                    {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                     {"code", static_cast<int>(error.code)}, {"message", error.message}});
    completion.Invoke(AdNetworkLoadResult{nullptr, error});
  });
  return completion.Handle();
}

}  // namespace dd
