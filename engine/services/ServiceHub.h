#pragma once
// Every simulated outside service of one run, built from ServicesConfig and owned together:
// the two advert networks (with the shared full-screen presenter and the consent service), the
// analytics event service, the analytics platform, remote configuration, attribution, store
// review, connectivity, toast, browser, Wi-Fi picker and vibrator.
//
// The game's adapters take the services by their interfaces (a simulator converts to its
// interface). The scenario runner and the front end flip the switches and ask the queries below
// on the main thread. Shutdown (or destruction) stops every service thread: no callback arrives
// after it returns.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/services/AdNetworkSim.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/AnalyticsEventSim.h"
#include "engine/services/AnalyticsPlatformSim.h"
#include "engine/services/AttributionSim.h"
#include "engine/services/BrowserSim.h"
#include "engine/services/ConnectivitySim.h"
#include "engine/services/MediationSim.h"
#include "engine/services/RemoteConfigSim.h"
#include "engine/services/ReviewSim.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/ServicesConfig.h"
#include "engine/services/SimClock.h"
#include "engine/services/ToastSim.h"
#include "engine/services/VibratorSim.h"
#include "engine/services/WifiPickerSim.h"

namespace dd {

class ServiceHub {
 public:
  ServiceHub(const ServicesConfig& config, const std::filesystem::path& dataDir);
  ~ServiceHub();
  ServiceHub(const ServiceHub&) = delete;
  ServiceHub& operator=(const ServiceHub&) = delete;

  void Shutdown();

  // --- The services ---
  MediationSim& Mediation() { return mediation_; }
  ConsentSim& Consent() { return mediation_.ConsentSimulator(); }
  AdNetworkSim& AdNetwork() { return adNetwork_; }
  AnalyticsEventSim& AnalyticsEvents() { return analytics_; }
  AnalyticsPlatformSim& Platform() { return platform_; }
  AttributionSim& Attribution() { return attribution_; }
  RemoteConfigSim& RemoteConfig() { return remoteConfig_; }
  ReviewSim& Review() { return review_; }
  ConnectivitySim& Connectivity() { return connectivity_; }
  ToastSim& Toast() { return toast_; }
  BrowserSim& Browser() { return browser_; }
  WifiPickerSim& WifiPicker() { return wifiPicker_; }
  VibratorSim& Vibrator() { return vibrator_; }

  AdPresenter& Presenter() { return presenter_; }
  SimClock& Clock() { return clock_; }
  ServiceLog& Log() { return log_; }
  [[nodiscard]] const ServicesConfig& Config() const { return config_; }

  // With the manual clock, called once per frame with the frame's unscaled duration: every
  // service callback due by then is delivered before it returns. Does nothing with the real one.
  void Advance(double seconds) { clock_.Advance(seconds); }

  // --- Switches ---
  void SetOnline(bool online) { connectivity_.SetOnline(online); }
  void SetFill(AdKind kind, double fill, AdNetworkChoice network = AdNetworkChoice::Both);
  void SetLatency(AdKind kind, double minSeconds, double maxSeconds,
                  AdNetworkChoice network = AdNetworkChoice::Both);
  void SetBehaviour(AdKind kind, const AdBehaviour& behaviour,
                    AdNetworkChoice network = AdNetworkChoice::Both);
  void FailNextLoads(AdKind kind, int count, AdNetworkChoice network = AdNetworkChoice::Both);
  void FailNextShows(AdKind kind, int count, AdNetworkChoice network = AdNetworkChoice::Both);
  void CloseNextEarly(AdKind kind, int count, AdNetworkChoice network = AdNetworkChoice::Both);
  void SetRemoteConfigFailure(bool fail) { remoteConfig_.SetFailure(fail); }
  void SetReviewErrors(ReviewError request, ReviewError launch) {
    review_.SetErrors(request, launch);
  }
  // Where the user is and what the consent flow grants (eleven "1"/"0", purpose 1 first).
  void SetConsent(ConsentGeography geography, const std::string& purposes);
  void SetPlatformAvailable(bool available) { platform_.SetAvailable(available); }
  void SetPresenterMode(AdPresenter::Mode mode) { presenter_.SetMode(mode); }
  void SetDisplaySeconds(double seconds) { presenter_.SetDisplaySeconds(seconds); }
  bool CollapseBanner() { return adNetwork_.CollapseBanner(); }

  // The same switches as JSON, for scenario scripts, e.g.
  //   {"switch": "fill", "format": "rewarded", "value": 0, "network": "secondary"}
  // Returns an empty text when applied, else what was wrong (and logs it).
  std::string ApplySwitch(const nlohmann::json& command);

  // --- Queries ---
  [[nodiscard]] std::optional<AnalyticsRecord> LastAnalytics() const { return analytics_.Last(); }
  [[nodiscard]] int CountAnalytics(std::string_view eventName) const {
    return analytics_.Count(eventName);
  }
  [[nodiscard]] std::optional<ToastRecord> LastToast() const { return toast_.Last(); }
  [[nodiscard]] int VibrationCount() const { return vibrator_.Count(); }
  [[nodiscard]] int AdvertsShown(AdKind kind,
                                 AdNetworkChoice network = AdNetworkChoice::Both) const;
  [[nodiscard]] bool IsOnline() const { return connectivity_.IsOnline(); }

 private:
  template <class F>
  void ForNetworks(AdNetworkChoice network, F f);

  const ServicesConfig config_;
  SimClock clock_;
  ServiceLog log_;
  AdPresenter presenter_;
  ConnectivitySim connectivity_;
  MediationSim mediation_;
  AdNetworkSim adNetwork_;
  AnalyticsEventSim analytics_;
  AnalyticsPlatformSim platform_;
  AttributionSim attribution_;
  RemoteConfigSim remoteConfig_;
  ReviewSim review_;
  ToastSim toast_;
  BrowserSim browser_;
  WifiPickerSim wifiPicker_;
  VibratorSim vibrator_;
};

}  // namespace dd
