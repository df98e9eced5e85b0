/*
 * Builds the simulated services around one clock, log, advert presenter and connectivity state,
 * and changes their behaviour while they run. The typed setters act on the services directly; the
 * advert ones go through ForNetworks to reach one network or both. ApplySwitch takes the same
 * changes as JSON, checks the command and then calls those setters. Shutdown stops the services
 * that have one, and the destructor runs it again.
 */
#include "engine/services/ServiceHub.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace dd {

namespace {
// The multiplier keeps the small stream numbers of neighbouring seeds apart: seed 7 with stream 2
// gives 7000023, while seed 8 with stream 1 gives 8000025. Overflow simply wraps, as the
// arithmetic is unsigned.
SimContext ContextFor(const ServicesConfig& c, SimClock& clock, ServiceLog& log,
                      std::uint64_t stream) {
  // Each service draws from its own stream, so adding calls to one never shifts another's.
  return SimContext{clock, log, c.latencyScale, c.seed * 1000003ULL + stream};
}
}  // namespace

// Members are built in the order the class declares them, so the clock, log, presenter and
// connectivity must be declared before the services that receive them. The stream numbers 1 to 5
// must stay distinct and fixed; renumbering one changes what that service draws for a given seed.
ServiceHub::ServiceHub(const ServicesConfig& config, const std::filesystem::path& dataDir)
    : config_(config),
      clock_(config.clock),
      log_(dataDir, config.writeLogs, &clock_),
      presenter_(config.presenter, config.displaySeconds),
      connectivity_(config.connectivity, clock_, log_),
      mediation_(config.primary, ContextFor(config, clock_, log_, 1), presenter_, connectivity_),
      adNetwork_(config.secondary, ContextFor(config, clock_, log_, 2), presenter_, connectivity_),
      analytics_(clock_, log_),
      platform_(config.analyticsPlatform, ContextFor(config, clock_, log_, 3)),
      attribution_(log_),
      remoteConfig_(config.remoteConfig, dataDir, ContextFor(config, clock_, log_, 4),
                    connectivity_),
      review_(config.review, ContextFor(config, clock_, log_, 5), connectivity_),
      toast_(clock_, log_),
      browser_(config.browser, log_),
      wifiPicker_(log_),
      vibrator_(log_) {
  log_.Write("services", "start",
             {{"seed", config.seed},
              {"clock", config.clock == SimClock::Mode::Manual ? "manual" : "real"},
              {"latency_scale", config.latencyScale},
              {"presenter", config.presenter == AdPresenter::Mode::External ? "external"
                                                                            : "headless"},
              {"online", connectivity_.IsOnline()}});
}

ServiceHub::~ServiceHub() { Shutdown(); }

// An explicit call is followed by another from the destructor, so each service's Shutdown has to
// bear being run twice. It comes before any member is destroyed, while the shared clock and log
// still exist.
void ServiceHub::Shutdown() {
  mediation_.Shutdown();
  adNetwork_.Shutdown();
  platform_.Shutdown();
  remoteConfig_.Shutdown();
  review_.Shutdown();
}

// Each test rules out the opposite choice, so Both passes the two of them and f runs twice, once
// per network's table.
template <class F>
void ServiceHub::ForNetworks(AdNetworkChoice network, F f) {
  if (network != AdNetworkChoice::Secondary) f(mediation_.Behaviour());
  if (network != AdNetworkChoice::Primary) f(adNetwork_.Behaviour());
}

void ServiceHub::SetFill(AdKind kind, double fill, AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.SetFill(kind, fill); });
}

void ServiceHub::SetLatency(AdKind kind, double minSeconds, double maxSeconds,
                            AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.SetLatency(kind, minSeconds, maxSeconds); });
}

void ServiceHub::SetBehaviour(AdKind kind, const AdBehaviour& behaviour, AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.Set(kind, behaviour); });
}

// With Both, each network gets the full count: 2 means two failed loads on the primary and two on
// the secondary, not two shared between them.
void ServiceHub::FailNextLoads(AdKind kind, int count, AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.FailNextLoads(kind, count); });
}

void ServiceHub::FailNextShows(AdKind kind, int count, AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.FailNextShows(kind, count); });
}

void ServiceHub::CloseNextEarly(AdKind kind, int count, AdNetworkChoice network) {
  ForNetworks(network, [&](AdBehaviourTable& t) { t.CloseNextEarly(kind, count); });
}

// Asserts on malformed answers, so text from outside has to be checked first, as ApplySwitch does.
void ServiceHub::SetConsent(ConsentGeography geography, const std::string& purposes) {
  DD_ASSERT(IsValidPurposeText(purposes), "consent answers must be eleven 0/1 digits");
  Consent().SetGeography(geography);
  Consent().SetAnswers(purposes);
}

// Applies the same choice rule as ForNetworks, which a const method cannot call; Both gives the
// sum of the two networks.
int ServiceHub::AdvertsShown(AdKind kind, AdNetworkChoice network) const {
  int n = 0;
  if (network != AdNetworkChoice::Secondary) n += mediation_.ShownCount(kind);
  if (network != AdNetworkChoice::Primary) n += adNetwork_.ShownCount(kind);
  return n;
}

// Returns an empty string when the switch was applied, otherwise the reason, which fail also logs.
// Each branch finishes its checks before calling a setter, so a command refused with a reason has
// changed nothing.
std::string ServiceHub::ApplySwitch(const nlohmann::json& command) {
  auto fail = [&](std::string why) {
    LogWarn("service switch {}: {}", command.dump(), why);
    return why;
  };
  if (!command.is_object() || !command.contains("switch") || !command["switch"].is_string()) {
    return fail("a switch is an object with a \"switch\" name");
  }
  const std::string name = command["switch"].get<std::string>();
  // A missing "value" becomes null, which the type checks below refuse, so a bare "online" switch
  // gets a message.
  const nlohmann::json value = command.value("value", nlohmann::json());

  // Advert switches name a format ("all" for every one) and optionally a network.
  std::vector<AdKind> kinds;
  AdNetworkChoice network = AdNetworkChoice::Both;
  // Fills kinds and network from the command and returns an error text, empty when both are
  // understood. Left out, they mean all formats on both networks. kinds may already be set when
  // the network name is refused, so callers must return on an error before using it.
  auto adTarget = [&]() -> std::string {
    const std::string format = command.value("format", std::string("all"));
    if (format == "all") {
      kinds.assign(kAllAdKinds.begin(), kAllAdKinds.end());
    } else if (auto k = ParseAdKind(format)) {
      kinds = {*k};
    } else {
      return fmt::format("unknown format '{}'", format);
    }
    const std::string net = command.value("network", std::string("both"));
    auto n = ParseAdNetworkChoice(net);
    if (!n) return fmt::format("unknown network '{}' (primary, secondary, both)", net);
    network = *n;
    return {};
  };

  if (name == "online" || name == "remote_config_fail" || name == "platform_available") {
    // Only JSON true and false pass; 1 or "true" in quotes is refused.
    if (!value.is_boolean()) return fail("\"value\" must be true or false");
    if (name == "online") SetOnline(value.get<bool>());
    if (name == "remote_config_fail") SetRemoteConfigFailure(value.get<bool>());
    if (name == "platform_available") SetPlatformAvailable(value.get<bool>());
    return {};
  }
  if (name == "fill") {
    if (auto why = adTarget(); !why.empty()) return fail(why);
    // The type test must come first, since get<double> throws on a value that is not a number.
    // Both 0 and 1 are accepted.
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 1.0) {
      return fail("\"value\" must be a number from 0 to 1");
    }
    for (AdKind k : kinds) SetFill(k, value.get<double>(), network);
    return {};
  }
  if (name == "latency") {
    if (auto why = adTarget(); !why.empty()) return fail(why);
    double lo, hi;
    if (value.is_number()) {
      // A single number fixes both ends, so 2 means exactly 2 to 2, while [1, 3] gives a range.
      lo = hi = value.get<double>();
    } else if (value.is_array() && value.size() == 2 && value[0].is_number() &&
               value[1].is_number()) {
      lo = value[0].get<double>();
      hi = value[1].get<double>();
    } else {
      return fail("\"value\" must be seconds or [min, max]");
    }
    // A negative maximum needs no test of its own: with lo at 0 or more, it fails hi < lo.
    if (lo < 0.0 || hi < lo) return fail("latencies must be 0 or more with min <= max");
    for (AdKind k : kinds) SetLatency(k, lo, hi, network);
    return {};
  }
  if (name == "fail_next_loads" || name == "fail_next_shows" || name == "close_next_early") {
    if (auto why = adTarget(); !why.empty()) return fail(why);
    // Without a "count" the switch affects one advert. 2.0 is refused, because JSON holds it as a
    // decimal number.
    const nlohmann::json count = command.value("count", nlohmann::json(1));
    if (!count.is_number_integer() || count.get<int>() < 0) {
      return fail("\"count\" must be a whole number of 0 or more");
    }
    // The count goes to each chosen format separately, and within it to each chosen network; it is
    // not a total to be shared out.
    for (AdKind k : kinds) {
      if (name == "fail_next_loads") FailNextLoads(k, count.get<int>(), network);
      if (name == "fail_next_shows") FailNextShows(k, count.get<int>(), network);
      if (name == "close_next_early") CloseNextEarly(k, count.get<int>(), network);
    }
    return {};
  }
  if (name == "review_errors") {
    // A name left out reads as NoError, so a command giving only "launch" also clears an earlier
    // request error.
    auto request = ParseReviewError(command.value("request", std::string("NoError")));
    auto launch = ParseReviewError(command.value("launch", std::string("NoError")));
    if (!request || !launch) return fail("\"request\" and \"launch\" must be review error names");
    SetReviewErrors(*request, *launch);
    return {};
  }
  if (name == "consent") {
    // With both fields left out, the switch means consent is required and all eleven answers are
    // 1.
    const std::string geography = command.value("geography", std::string("consent_required"));
    const std::string purposes = command.value("purposes", std::string("11111111111"));
    std::optional<ConsentGeography> g;
    if (geography == "consent_required") g = ConsentGeography::ConsentRequired;
    if (geography == "not_required") g = ConsentGeography::NotRequired;
    if (geography == "unknown") g = ConsentGeography::Unknown;
    if (!g) return fail("\"geography\" must be consent_required, not_required or unknown");
    // Checked here so that bad text comes back as a message and does not reach the assertion in
    // SetConsent.
    if (!IsValidPurposeText(purposes)) return fail("\"purposes\" must be eleven 0/1 digits");
    SetConsent(*g, purposes);
    return {};
  }
  if (name == "presenter") {
    // Comparing JSON with a string is simply false for other types, so a number or a missing value
    // falls through to the error.
    if (value == "headless") {
      SetPresenterMode(AdPresenter::Mode::Headless);
    } else if (value == "external") {
      SetPresenterMode(AdPresenter::Mode::External);
    } else {
      return fail("\"value\" must be \"headless\" or \"external\"");
    }
    return {};
  }
  if (name == "display_seconds") {
    if (!value.is_number() || value.get<double>() < 0.0) {
      return fail("\"value\" must be seconds of 0 or more");
    }
    SetDisplaySeconds(value.get<double>());
    return {};
  }
  // Needs no other field; a "value" given with it is ignored.
  if (name == "collapse_banner") {
    CollapseBanner();
    return {};
  }
  // Every branch above returns, so only a name that matched none of them gets here.
  return fail(fmt::format("unknown switch '{}'", name));
}

}  // namespace dd
