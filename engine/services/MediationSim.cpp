/*
 * Plays out the life of banner, rectangle and full-screen adverts as timed tasks on one worker
 * thread. A call changes a unit's record under mutex_ and posts a task; the task takes the lock
 * again, checks that the record is still the one it was meant for, updates it and raises the
 * events. A full-screen unit goes from Idle through Loading and Ready to Showing and back to Idle,
 * while a view moves between Idle and Loading and keeps its visibility in separate flags. Loads
 * and new views are refused with a failure event until the initialisation task has run.
 */
#include "engine/services/MediationSim.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/ConnectivityService.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimClock.h"

namespace dd {

namespace {
// Marks this service's log entries and the cards it puts up. Shutdown() abandons cards by this
// same text, so the card request in ShowAd must carry it too.
constexpr const char* kNet = "primary";
// The floor for both the configured default interval and an interval given as a view parameter.
constexpr double kMinRefreshSeconds = 1.0;
}  // namespace

// Members are built in the order the header declares them, and consent_ is handed a reference to
// worker_, so worker_ must stay declared before it. The fallback name keeps networks_ from being
// empty, since StartLoadLocked draws an index up to size() - 1. A negative latency scale becomes
// 0, so delays multiplied by it vanish. rng_ gets a different seed from the one behaviour_
// receives.
MediationSim::MediationSim(const MediationConfig& config, const SimContext& context,
                           AdPresenter& presenter, const ConnectivityService& connectivity)
    : clock_(context.clock),
      log_(context.log),
      presenter_(presenter),
      connectivity_(connectivity),
      latencyScale_(std::max(0.0, context.latencyScale)),
      initSeconds_(config.initSeconds),
      tablet_(config.tablet),
      countryCode_(config.countryCode),
      networks_(config.networks.empty() ? std::vector<std::string>{"Mediated"} : config.networks),
      defaultRefreshSeconds_(std::max(kMinRefreshSeconds, config.defaultRefreshSeconds)),
      behaviour_(config.formats, context.seed),
      worker_("dd-ads-primary", context.clock),
      consent_(config.consent, worker_, context.log, std::max(0.0, context.latencyScale)),
      rng_(context.seed ^ 0x9e3779b97f4a7c15ULL) {}

MediationSim::~MediationSim() { Shutdown(); }

// Running it twice is harmless: the second call finds shutDown_ set and returns, which lets the
// destructor call it after an explicit shutdown.
void MediationSim::Shutdown() {
  {
    // The lock covers only the flag. Tasks on the worker take mutex_ themselves, so holding it
    // while waiting for the worker to stop could deadlock.
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
  }
  // The worker goes first, so that no task is still emitting when the events are closed below.
  worker_.Stop();
  presenter_.Abandon(kNet);
  for (auto& e : events_) e.CloseAll();
  onInitialized_.CloseAll();
  onAppState_.CloseAll();
}

// The body of this template is visible only in this source file, so calls to it have to stay here.
template <class... Args>
void MediationSim::Say(LogFormat<Args...> fmt, Args&&... args) {
  // The real service's verbose switch: its chatter shows at info level only when asked for.
  if (verbose_) {
    LogInfo(fmt, std::forward<Args>(args)...);
  } else {
    LogDebug(fmt, std::forward<Args>(args)...);
  }
}

// --- Start-up and settings ---

void MediationSim::Initialize() {
  {
    std::lock_guard lock(mutex_);
    // initStarted_ turns away a second call during the start-up delay, when initialized_ is still
    // false.
    if (initStarted_ || shutDown_) return;
    initStarted_ = true;
  }
  log_.Write("ads", "initialize", {{"net", kNet}});
  // With initSeconds_ 1.0 and a latency scale of 0.5 the task runs after half a second. The
  // consent flow runs first, so the geography is read and the event raised only after it has
  // returned.
  worker_.Post(initSeconds_ * latencyScale_, [this] {
    consent_.RunInitialFlow();
    MediationConfiguration configuration;
    {
      std::lock_guard lock(mutex_);
      // Test mode is fixed at this moment: identifiers set before the task runs count, and later
      // ones do not change the configuration already reported.
      configuration.isTestModeEnabled = !testDevices_.empty();
    }
    configuration.consentGeography = consent_.Geography();
    configuration.countryCode = countryCode_;
    // Set before the event is raised, so a handler of OnSdkInitialized can load adverts or create
    // views straight away.
    initialized_ = true;
    log_.Write("ads", "initialized",
               {{"net", kNet}, {"geography", ToString(configuration.consentGeography)},
                {"test_mode", configuration.isTestModeEnabled}});
    Say("primary ads: initialised");
    onInitialized_.Emit(configuration);
  });
}

bool MediationSim::IsInitialized() const { return initialized_; }

void MediationSim::SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) {
  {
    std::lock_guard lock(mutex_);
    testDevices_ = ids;
  }
  log_.Write("ads", "test_devices", {{"net", kNet}, {"ids", ids}});
}

void MediationSim::SetVerboseLogging(bool on) {
  verbose_ = on;
  log_.Write("ads", "verbose_logging", {{"net", kNet}, {"on", on}});
}

// The value is only kept for HasUserConsent(); loading and showing in this simulator do not
// consult it.
void MediationSim::SetHasUserConsent(bool consent) {
  {
    std::lock_guard lock(mutex_);
    userConsent_ = consent;
  }
  log_.Write("ads", "user_consent", {{"net", kNet}, {"consent", consent}});
}

bool MediationSim::HasUserConsent() const {
  std::lock_guard lock(mutex_);
  return userConsent_;
}

std::vector<std::string> MediationSim::TestDevices() const {
  std::lock_guard lock(mutex_);
  return testDevices_;
}

// --- Loading ---

MediationSim::Unit* MediationSim::FindLocked(AdKind kind, const std::string& unit) {
  auto it = units_.find(Key{kind, unit});
  return it == units_.end() ? nullptr : &it->second;
}

const MediationSim::Unit* MediationSim::FindLocked(AdKind kind, const std::string& unit) const {
  auto it = units_.find(Key{kind, unit});
  return it == units_.end() ? nullptr : &it->second;
}

// Reports a load refused before it began. The event goes through the worker even with no delay, so
// the caller never sees its handler run inside its own call. No unit is created or changed, and
// mutex_ is not needed.
void MediationSim::PostLoadFailed(AdKind kind, const std::string& unit, MediationErrorCode code,
                                  std::string message) {
  log_.Write("ads", "load_failed",
             {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
              {"code", static_cast<int>(code)}, {"message", message}});
  worker_.Post(0.0, [this, kind, unit, code, message = std::move(message)] {
    events_[Index(kind)].OnLoadFailed.Emit(unit, MediationAdError{code, message, 0, {}});
  });
}

// The caller holds mutex_, which also guards rng_ and nextCreative_. The outcome is decided here,
// at the start; the posted task only delivers it.
void MediationSim::StartLoadLocked(Unit& unit) {
  const AdBehaviourTable::LoadPlan plan = behaviour_.PlanLoad(unit.kind);
  auto result = plan.result;
  // Being offline replaces the planned result but keeps the planned latency, so the failure still
  // takes its time to arrive. A change of connectivity after this point does not affect the load.
  if (!connectivity_.IsOnline()) result = AdBehaviourTable::LoadResult::NetworkError;
  const double latency = plan.latency * latencyScale_;

  MediationAdInfo info;
  info.adUnitIdentifier = unit.id;
  info.adFormat = MediationFormatLabel(unit.kind);
  info.networkName =
      networks_[std::uniform_int_distribution<std::size_t>(0, networks_.size() - 1)(rng_)];
  info.networkPlacement = info.networkName + "_" + std::string(ToString(unit.kind));
  info.creativeIdentifier = "sim-creative-" + std::to_string(nextCreative_++);
  info.revenue = behaviour_.Get(unit.kind).revenue;
  // A planned latency of 1.2346 s at a scale of 0.5 gives 0.6173 s, reported as 617 ms here and
  // logged below as 0.617.
  info.latencyMillis = std::lround(latency * 1000.0);

  unit.phase = Phase::Loading;
  log_.Write("ads", "load",
             {{"net", kNet}, {"kind", ToString(unit.kind)}, {"unit", unit.id},
              {"latency", std::round(latency * 1000.0) / 1000.0}});
  // The task carries the key and generation instead of a pointer, because the unit may be
  // destroyed before the task runs.
  worker_.Post(latency, [this, key = Key{unit.kind, unit.id}, generation = unit.generation, result,
                         info = std::move(info)] { CompleteLoad(key, generation, result, info); });
}

// Runs on the worker without the lock. State is settled under mutex_ first and the events are
// raised after it is released, so a handler may call back into this service, for example to show
// the advert, without deadlocking.
void MediationSim::CompleteLoad(Key key, std::uint64_t generation,
                                AdBehaviourTable::LoadResult result, MediationAdInfo info) {
  const auto [kind, id] = key;
  bool filled = result == AdBehaviourTable::LoadResult::Filled;
  bool impression = false;
  {
    std::lock_guard lock(mutex_);
    Unit* unit = FindLocked(kind, id);
    // The number also tells apart a view made again under the same name: if generation 4 is
    // destroyed while loading and created anew as 5, the answer meant for 4 is dropped.
    if (!unit || unit->generation != generation) return;  // destroyed meanwhile
    if (IsViewKind(kind)) {
      // A view has no Ready or Showing phase. Going back to Idle lets the next refresh load it,
      // and a failed refresh leaves it marked as not loaded.
      unit->phase = Phase::Idle;
      unit->loaded = filled;
      if (filled) {
        unit->info = info;
        // An advert filled into a visible view counts as seen at once. Filled into a hidden one it
        // is only marked as due, so three fills while hidden give a single impression when the
        // view is shown.
        impression = unit->visible;
        unit->impressionDue = !unit->visible;
        if (impression) ++shown_[Index(kind)];
      }
      // The next refresh is timed from the answer, filled or not. With 10 s between refreshes and
      // 2 s of latency, loads start 12 s apart, and a failed load does not end the cycle.
      if (unit->autoRefresh) ScheduleRefreshLocked(*unit);
    } else {
      unit->phase = filled ? Phase::Ready : Phase::Idle;
      if (filled) unit->info = info;
    }
  }
  MediationAdEvents& events = events_[Index(kind)];
  if (filled) {
    log_.Write("ads", "loaded",
               {{"net", kNet}, {"kind", ToString(kind)}, {"unit", id},
                {"network", info.networkName}});
    Say("primary ads: {} '{}' loaded from {}", ToString(kind), id, info.networkName);
    events.OnLoaded.Emit(id, info);
    if (impression) {
      log_.Write("ads", "impression",
                 {{"net", kNet}, {"kind", ToString(kind)}, {"unit", id},
                  {"revenue", info.revenue}});
      events.OnRevenuePaid.Emit(id, info);
    }
    return;
  }
  const bool noFill = result == AdBehaviourTable::LoadResult::NoFill;
  MediationAdError error{noFill ? MediationErrorCode::NoFill : MediationErrorCode::NetworkError,
                         noFill ? "No Fill" : "Network error (simulated)", noFill ? 3 : -1, {}};
  log_.Write("ads", "load_failed",
             {{"net", kNet}, {"kind", ToString(kind)}, {"unit", id},
              {"code", static_cast<int>(error.code)}, {"message", error.message}});
  Say("primary ads: {} '{}' failed to load: {}", ToString(kind), id, error.message);
  events.OnLoadFailed.Emit(id, error);
}

void MediationSim::LoadAd(AdKind kind, const std::string& unit) {
  DD_ASSERT(!IsViewKind(kind), "LoadAd is for full-screen adverts; views load when created");
  if (!initialized_) {
    PostLoadFailed(kind, unit, MediationErrorCode::NotInitialized, "SDK not initialized");
    return;
  }
  if (unit.empty()) {
    PostLoadFailed(kind, unit, MediationErrorCode::InvalidAdUnit, "Empty ad unit identifier");
    return;
  }
  // From here on the unit is read and changed, so the lock is held until the load is posted.
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  Unit& u = units_[Key{kind, unit}];
  // operator[] has just made a blank record when the generation is 0, since real numbers start at
  // 1. Later loads of the same unit reuse the record and its number.
  if (u.generation == 0) {
    u.kind = kind;
    u.id = unit;
    u.generation = nextGeneration_++;
  }
  // Like the real service, a load while one is loading, ready or on screen is ignored.
  if (u.phase != Phase::Idle) return;
  StartLoadLocked(u);
}

bool MediationSim::IsAdReady(AdKind kind, const std::string& unit) const {
  std::lock_guard lock(mutex_);
  const Unit* u = FindLocked(kind, unit);
  return u && u->phase == Phase::Ready;
}

// --- Showing ---

void MediationSim::ShowAd(AdKind kind, const std::string& unit, const std::string& placement) {
  DD_ASSERT(!IsViewKind(kind), "ShowAd is for full-screen adverts; use ShowView for views");
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  Unit* u = FindLocked(kind, unit);
  // The task keeps message as a bare pointer and runs after ShowAd has returned, so only string
  // literals may be passed in.
  auto fail = [&](MediationErrorCode code, const char* message, MediationAdInfo info) {
    log_.Write("ads", "display_failed",
               {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                {"placement", placement}, {"code", static_cast<int>(code)}, {"message", message}});
    worker_.Post(0.0, [this, kind, unit, code, message, info = std::move(info)] {
      events_[Index(kind)].OnDisplayFailed.Emit(unit, MediationAdError{code, message, 0, {}},
                                                info);
    });
  };
  if (!u || u->phase != Phase::Ready) {
    MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.adFormat = MediationFormatLabel(kind);
    info.placement = placement;
    fail(MediationErrorCode::AdNotReady, "Ad not ready", info);
    return;
  }
  u->info.placement = placement;
  const AdBehaviourTable::ShowPlan plan = behaviour_.PlanShow(kind);
  if (plan.failsToDisplay) {
    u->phase = Phase::Idle;  // the advert is used up
    fail(MediationErrorCode::DisplayFailed, "Ad display failed (simulated)", u->info);
    return;
  }
  AdCard request;
  request.network = kNet;
  request.kind = kind;
  request.unit = unit;
  request.placement = placement;
  request.rewarded = kind == AdKind::Rewarded;
  request.shownAt = clock_.Now();
  const Key key{kind, unit};
  // The card's id is not known before Begin; the hooks find it through the unit.
  AdPresenter::Hooks hooks;
  // The hooks only post and never lock mutex_ themselves, so they cannot deadlock if called while
  // ShowAd still holds it. The posted task waits for that lock and so finds the card's id already
  // stored.
  hooks.finished = [this, key](AdCloseReason reason) {
    worker_.Post(0.0, [this, key, reason] {
      std::uint64_t card = 0;
      {
        std::lock_guard lock(mutex_);
        if (const Unit* u = FindLocked(key.first, key.second)) card = u->card;
      }
      FinishShow(key, card, reason, true);
    });
  };
  hooks.clicked = [this, key] {
    worker_.Post(0.0, [this, key] {
      MediationAdInfo info;
      {
        std::lock_guard lock(mutex_);
        const Unit* u = FindLocked(key.first, key.second);
        if (!u || u->phase != Phase::Showing) return;
        info = u->info;
      }
      log_.Write("ads", "clicked", {{"net", kNet}, {"kind", ToString(key.first)},
                                    {"unit", key.second}});
      events_[Index(key.first)].OnClicked.Emit(key.second, info);
    });
  };
  const std::optional<AdCard> card = presenter_.Begin(request, std::move(hooks));
  if (!card) {
    fail(MediationErrorCode::FullscreenAlreadyShowing, "Another full-screen ad is showing",
         u->info);
    return;
  }
  // Phase and card are set before the lock is released, because FinishShow ignores a unit that is
  // not Showing this very card.
  u->phase = Phase::Showing;
  u->card = card->id;
  ++shown_[Index(kind)];
  log_.Write("ads", "shown",
             {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}, {"placement", placement},
              {"network", u->info.networkName}, {"revenue", u->info.revenue},
              {"presenter", card->external ? "external" : "headless"}});
  // The application state changes before the advert is reported as displayed; FinishShow mirrors
  // this by giving the application back last. The details are copied because the unit may change
  // before the task runs.
  worker_.Post(0.0, [this, kind, unit, info = u->info] {
    onAppState_.Emit(true);
    events_[Index(kind)].OnDisplayed.Emit(unit, info);
    events_[Index(kind)].OnRevenuePaid.Emit(unit, info);
  });
  // An external card is ended by the front end through the hooks. Otherwise a timer here stands in
  // for the user: a card of 5 s closes after 5 s as watched, or after 2.5 s as closed early. The
  // latency scale is not applied to this time.
  if (!card->external) {
    const double shownFor = plan.closesEarly ? card->displaySeconds * 0.5 : card->displaySeconds;
    const AdCloseReason reason = plan.closesEarly ? AdCloseReason::ClosedEarly
                                                  : AdCloseReason::Watched;
    worker_.Post(shownFor, [this, key, id = card->id, reason] {
      FinishShow(key, id, reason, false);
    });
  }
}

// Reached from the timer, with byPresenter false, and from the finished hook, with it true. Both
// run on the worker and without mutex_ held.
void MediationSim::FinishShow(Key key, std::uint64_t card, AdCloseReason reason,
                              bool byPresenter) {
  // Whichever ends the card first, its own timer or the front end, decides how it ended.
  if (!byPresenter && !presenter_.End(card)) return;
  MediationAdInfo info;
  {
    std::lock_guard lock(mutex_);
    Unit* u = FindLocked(key.first, key.second);
    // Comparing the card stops a late finish from closing a later showing of the same unit: a
    // timer for card 7 does nothing once card 8 is up. Returning to Idle is what allows the next
    // LoadAd.
    if (!u || u->phase != Phase::Showing || u->card != card) return;
    u->phase = Phase::Idle;
    u->card = 0;
    info = u->info;
  }
  // Closing a rewarded advert early gives no reward; the other kinds never give one.
  const bool rewarded = key.first == AdKind::Rewarded && reason == AdCloseReason::Watched;
  log_.Write("ads", "closed",
             {{"net", kNet}, {"kind", ToString(key.first)}, {"unit", key.second},
              {"watched", reason == AdCloseReason::Watched}, {"rewarded", rewarded}});
  MediationAdEvents& events = events_[Index(key.first)];
  // The reward comes before the hidden event, so a handler of OnHidden can already tell whether it
  // was earned.
  if (rewarded) events.OnReceivedReward.Emit(key.second, MediationReward{}, info);
  events.OnHidden.Emit(key.second, info);
  onAppState_.Emit(false);
}

// --- Views ---

void MediationSim::CreateView(AdKind kind, const std::string& unit, AdPosition position) {
  DD_ASSERT(IsViewKind(kind), "CreateView is for banners and medium rectangles");
  if (!initialized_) {
    PostLoadFailed(kind, unit, MediationErrorCode::NotInitialized, "SDK not initialized");
    return;
  }
  if (unit.empty()) {
    PostLoadFailed(kind, unit, MediationErrorCode::InvalidAdUnit, "Empty ad unit identifier");
    return;
  }
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  // A duplicate is only logged: the existing view keeps its position, advert and settings, and no
  // event is raised.
  if (FindLocked(kind, unit)) {
    LogWarn("primary ads: {} '{}' already exists; create ignored", ToString(kind), unit);
    return;
  }
  Unit& u = units_[Key{kind, unit}];
  u.kind = kind;
  u.id = unit;
  u.generation = nextGeneration_++;
  u.position = position;
  u.refreshSeconds = defaultRefreshSeconds_;
  log_.Write("ads", "view_created", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                                     {"position", ToString(position)}});
  StartLoadLocked(u);
}

void MediationSim::SetViewExtraParameter(AdKind kind, const std::string& unit,
                                         const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u) {
    LogWarn("primary ads: extra parameter '{}' for {} '{}' that was never created", key,
            ToString(kind), unit);
    return;
  }
  u->extras[key] = value;
  // The text is stored as given while the interval is checked separately, so ViewExtraParameter
  // returns the original even when it was rejected. A refresh already waiting keeps its old delay;
  // the new one applies from the next scheduling.
  if (key == "ad_refresh_seconds") u->refreshSeconds = ParseRefreshSeconds(*u, value);
  log_.Write("ads", "view_parameter",
             {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}, {"key", key},
              {"value", value}});
}

std::string MediationSim::ViewExtraParameter(AdKind kind, const std::string& unit,
                                             const std::string& key) const {
  std::lock_guard lock(mutex_);
  const Unit* u = FindLocked(kind, unit);
  if (!u) return {};
  auto it = u->extras.find(key);
  return it == u->extras.end() ? std::string{} : it->second;
}

void MediationSim::SetViewBackgroundColor(AdKind kind, const std::string& unit, AdColor color) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u) return;
  u->background = color;
  log_.Write("ads", "view_background", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                                        {"color", color}});
}

// The result is always finite and at least kMinRefreshSeconds. "15" gives 15, and "0.2" or "-5"
// are raised to 1. "15s", " 15" and an empty text fall back to the default.
double MediationSim::ParseRefreshSeconds(const Unit& unit, const std::string& text) const {
  double seconds = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars stops at the first character it cannot use, so the end must be compared to reject
  // trailing text. It also accepts "inf" and "nan", which the finite check removes.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)) {
    LogWarn("primary ads: {} '{}': \"ad_refresh_seconds\" = '{}' is not a number; refreshing "
            "every {} s",
            ToString(unit.kind), unit.id, text, defaultRefreshSeconds_);
    return defaultRefreshSeconds_;
  }
  if (seconds < kMinRefreshSeconds) {
    LogWarn("primary ads: {} '{}': \"ad_refresh_seconds\" = {} is below {} s; using {} s",
            ToString(unit.kind), unit.id, text, kMinRefreshSeconds, kMinRefreshSeconds);
    return kMinRefreshSeconds;
  }
  return seconds;
}

// The caller holds mutex_. At most one refresh waits per view; without that rule, stopping and
// starting refresh within one interval would leave two timers, each loading the view.
void MediationSim::ScheduleRefreshLocked(Unit& unit) {
  if (unit.refreshPending) return;
  unit.refreshPending = true;
  // The interval is used as it is, without the latency scale.
  worker_.Post(unit.refreshSeconds,
               [this, key = Key{unit.kind, unit.id}, generation = unit.generation] {
                 Refresh(key, generation);
               });
}

// Starts one load and does not schedule the next; CompleteLoad does that when the answer arrives.
// Visibility is not checked, so a hidden view goes on refreshing.
void MediationSim::Refresh(Key key, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(key.first, key.second);
  if (!u || u->generation != generation) return;
  // Cleared before the checks below, or a refresh that ends here would block every later one.
  u->refreshPending = false;
  if (!u->autoRefresh || u->phase == Phase::Loading) return;
  StartLoadLocked(*u);
}

void MediationSim::StartViewAutoRefresh(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u) return;
  u->autoRefresh = true;
  log_.Write("ads", "view_auto_refresh", {{"net", kNet}, {"kind", ToString(kind)},
                                          {"unit", unit}, {"seconds", u->refreshSeconds}});
  // A view still loading schedules its refresh when the load answers.
  if (u->phase != Phase::Loading) ScheduleRefreshLocked(*u);
}

// The waiting timer is not cancelled. It finds the flag off and does nothing, but if refresh is
// started again before it fires, that same timer serves: stopped at 3 s and restarted at 5 s of a
// 10 s interval, the view still reloads at 10 s.
void MediationSim::StopViewAutoRefresh(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  if (Unit* u = FindLocked(kind, unit)) u->autoRefresh = false;
}

void MediationSim::ShowView(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u) {
    LogWarn("primary ads: show of {} '{}' that was never created", ToString(kind), unit);
    return;
  }
  if (u->visible) return;
  u->visible = true;
  log_.Write("ads", "view_shown", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}});
  // Clearing the mark means that hiding and showing the same advert again is not a second
  // impression. A view whose latest load failed is not counted here.
  if (u->loaded && u->impressionDue) {
    u->impressionDue = false;
    ++shown_[Index(kind)];
    log_.Write("ads", "impression", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                                     {"revenue", u->info.revenue}});
    worker_.Post(0.0, [this, kind, unit, info = u->info] {
      events_[Index(kind)].OnRevenuePaid.Emit(unit, info);
    });
  }
}

// Only visibility changes: the advert, the refresh cycle and any load under way carry on.
void MediationSim::HideView(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u || !u->visible) return;
  u->visible = false;
  log_.Write("ads", "view_hidden", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}});
}

// Loads and refreshes still waiting are not cancelled; they find no unit, or one with another
// generation, and stop there.
void MediationSim::DestroyView(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  if (units_.erase(Key{kind, unit}) > 0) {
    log_.Write("ads", "view_destroyed", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}});
  }
}

void MediationSim::UpdateViewPosition(AdKind kind, const std::string& unit, AdPosition position) {
  std::lock_guard lock(mutex_);
  Unit* u = FindLocked(kind, unit);
  if (!u) return;
  u->position = position;
  log_.Write("ads", "view_position", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit},
                                      {"position", ToString(position)}});
}

bool MediationSim::SimulateClick(AdKind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  const Unit* u = FindLocked(kind, unit);
  if (!u || !IsViewKind(kind) || !u->visible || !u->loaded) return false;
  log_.Write("ads", "clicked", {{"net", kNet}, {"kind", ToString(kind)}, {"unit", unit}});
  // The handlers run later on the worker, so a true result means the click was accepted, not that
  // it has been handled.
  worker_.Post(0.0, [this, kind, unit, info = u->info] {
    events_[Index(kind)].OnClicked.Emit(unit, info);
  });
  return true;
}

int MediationSim::ShownCount(AdKind kind) const {
  std::lock_guard lock(mutex_);
  return shown_[Index(kind)];
}

// Returns copies taken under one lock, so the list is consistent and stays valid after views are
// destroyed. The order is that of the map: by kind, then by unit identifier.
std::vector<MediationViewState> MediationSim::Views() const {
  std::lock_guard lock(mutex_);
  std::vector<MediationViewState> views;
  for (const auto& [key, u] : units_) {
    if (!IsViewKind(u.kind)) continue;
    views.push_back({u.kind, u.id, u.position, u.visible, u.loaded, u.background});
  }
  return views;
}

}  // namespace dd
