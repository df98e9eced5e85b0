#pragma once
// The simulated primary advert mediation service. Loads take the format's latency and then fill,
// find no fill or fail as its settings say (every load fails while the device is offline);
// shown adverts go up as cards on the shared presenter. Every event is raised on this
// simulator's own thread. Shutdown() joins it: no event arrives after it returns.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AdBehaviourTable.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/ConsentSim.h"
#include "engine/services/MediationService.h"
#include "engine/services/SimContext.h"
#include "engine/services/SimWorker.h"

namespace dd {

class ConnectivityService;

struct MediationConfig {
  double initSeconds = 1.0;      // before the latency scale
  bool tablet = false;
  std::string countryCode = "US";
  // Mediated networks that fill adverts, picked at random per load; named in revenue reports.
  std::vector<std::string> networks = {"MeadowExchange", "OrchardBidding"};
  double defaultRefreshSeconds = 10.0;  // views without an "ad_refresh_seconds" parameter
  std::array<AdBehaviour, kAdKindCount> formats = {
      DefaultAdBehaviour(AdKind::Banner), DefaultAdBehaviour(AdKind::MRec),
      DefaultAdBehaviour(AdKind::Interstitial), DefaultAdBehaviour(AdKind::Rewarded),
      DefaultAdBehaviour(AdKind::AppOpen)};
  ConsentConfig consent;
};

// A view as the front end draws it.
struct MediationViewState {
  AdKind kind = AdKind::Banner;
  std::string unit;
  AdPosition position = AdPosition::BottomCenter;
  bool visible = false;
  bool loaded = false;
  AdColor background = {0.0f, 0.0f, 0.0f, 1.0f};
};

class MediationSim final : public MediationService {
 public:
  MediationSim(const MediationConfig& config, const SimContext& context, AdPresenter& presenter,
               const ConnectivityService& connectivity);
  ~MediationSim() override;
  MediationSim(const MediationSim&) = delete;
  MediationSim& operator=(const MediationSim&) = delete;

  void Initialize() override;
  [[nodiscard]] bool IsInitialized() const override;
  ServiceEvent<MediationConfiguration>& OnSdkInitialized() override { return onInitialized_; }
  ServiceEvent<bool>& OnApplicationStateChanged() override { return onAppState_; }
  void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) override;
  void SetVerboseLogging(bool on) override;
  void SetHasUserConsent(bool consent) override;
  [[nodiscard]] bool IsTablet() const override { return tablet_; }
  ConsentService& Consent() override { return consent_; }

  void CreateView(AdKind kind, const std::string& unit, AdPosition position) override;
  void SetViewExtraParameter(AdKind kind, const std::string& unit, const std::string& key,
                             const std::string& value) override;
  void SetViewBackgroundColor(AdKind kind, const std::string& unit, AdColor color) override;
  void StartViewAutoRefresh(AdKind kind, const std::string& unit) override;
  void StopViewAutoRefresh(AdKind kind, const std::string& unit) override;
  void ShowView(AdKind kind, const std::string& unit) override;
  void HideView(AdKind kind, const std::string& unit) override;
  void DestroyView(AdKind kind, const std::string& unit) override;
  void UpdateViewPosition(AdKind kind, const std::string& unit, AdPosition position) override;

  void LoadAd(AdKind kind, const std::string& unit) override;
  [[nodiscard]] bool IsAdReady(AdKind kind, const std::string& unit) const override;
  void ShowAd(AdKind kind, const std::string& unit, const std::string& placement) override;

  MediationAdEvents& Events(AdKind kind) override { return events_[Index(kind)]; }

  // --- Simulator controls and queries ---
  void Shutdown();
  AdBehaviourTable& Behaviour() { return behaviour_; }
  ConsentSim& ConsentSimulator() { return consent_; }
  // A tap on a visible, loaded view; false when there is none.
  bool SimulateClick(AdKind kind, const std::string& unit);
  // Impressions so far: full-screen adverts displayed, view adverts seen.
  [[nodiscard]] int ShownCount(AdKind kind) const;
  [[nodiscard]] std::vector<MediationViewState> Views() const;
  [[nodiscard]] bool HasUserConsent() const;
  [[nodiscard]] bool VerboseLogging() const { return verbose_; }
  [[nodiscard]] std::vector<std::string> TestDevices() const;
  [[nodiscard]] std::string ViewExtraParameter(AdKind kind, const std::string& unit,
                                               const std::string& key) const;

 private:
  enum class Phase { Idle, Loading, Ready, Showing };
  struct Unit {
    AdKind kind = AdKind::Interstitial;
    std::string id;
    std::uint64_t generation = 0;  // a destroyed view's late tasks see another number
    Phase phase = Phase::Idle;
    MediationAdInfo info;
    std::uint64_t card = 0;
    // Views only.
    bool loaded = false;
    bool visible = false;
    bool autoRefresh = false;
    bool refreshPending = false;
    bool impressionDue = false;  // loaded while hidden: counted when first shown
    AdPosition position = AdPosition::BottomCenter;
    double refreshSeconds = 10.0;  // from "ad_refresh_seconds", checked when it is set
    AdColor background = {0.0f, 0.0f, 0.0f, 1.0f};
    std::map<std::string, std::string> extras;
  };
  using Key = std::pair<AdKind, std::string>;

  void StartLoadLocked(Unit& unit);
  void CompleteLoad(Key key, std::uint64_t generation, AdBehaviourTable::LoadResult result,
                    MediationAdInfo info);
  void ScheduleRefreshLocked(Unit& unit);
  void Refresh(Key key, std::uint64_t generation);
  void FinishShow(Key key, std::uint64_t card, AdCloseReason reason, bool byPresenter);
  void PostLoadFailed(AdKind kind, const std::string& unit, MediationErrorCode code,
                      std::string message);
  [[nodiscard]] double ParseRefreshSeconds(const Unit& unit, const std::string& text) const;
  [[nodiscard]] Unit* FindLocked(AdKind kind, const std::string& unit);
  [[nodiscard]] const Unit* FindLocked(AdKind kind, const std::string& unit) const;
  template <class... Args>
  void Say(dd::LogFormat<Args...> fmt, Args&&... args);

  SimClock& clock_;
  ServiceLog& log_;
  AdPresenter& presenter_;
  const ConnectivityService& connectivity_;
  const double latencyScale_;
  const double initSeconds_;
  const bool tablet_;
  const std::string countryCode_;
  const std::vector<std::string> networks_;
  const double defaultRefreshSeconds_;
  AdBehaviourTable behaviour_;
  SimWorker worker_;
  ConsentSim consent_;

  std::array<MediationAdEvents, kAdKindCount> events_;
  ServiceEvent<MediationConfiguration> onInitialized_;
  ServiceEvent<bool> onAppState_;

  mutable std::mutex mutex_;
  std::mt19937_64 rng_;  // picks the filling network
  bool initStarted_ = false;
  std::atomic<bool> initialized_{false};
  std::atomic<bool> verbose_{false};
  bool userConsent_ = false;
  std::vector<std::string> testDevices_;
  std::map<Key, Unit> units_;
  std::uint64_t nextGeneration_ = 1;
  std::uint64_t nextCreative_ = 1;
  std::array<int, kAdKindCount> shown_{};
  bool shutDown_ = false;
};

}  // namespace dd
