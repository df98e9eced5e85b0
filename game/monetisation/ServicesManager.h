#pragma once
// The analytics platform and the remote configuration, started by the advert layer one second
// into its start-up: the platform's dependency check, collection and consent, then one fetch of
// the remote values, whose "AdsSettings" replaces the advert settings in force. Also the typed
// remote values with their stored fallback ("Remote_" + key).
//
// Main thread. The services answer on their own threads; every continuation runs on the main
// thread through the dispatcher, and is dropped when the advert layer has gone in between.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/AnalyticsPlatform.h"
#include "engine/services/Subscription.h"

namespace dd::game {

class ServicesManager {
 public:
  ServicesManager() = delete;

  // The analytics platform passed its dependency check in this run.
  static inline bool hasInitialized = false;
  // Remote values were fetched and activated in this run.
  static inline bool isConfigReady = false;

  static void Initialize();
  // The analytics platform's four consent types, all granted or all denied after the stored
  // personalisation consent; only once the platform is ready.
  static void UpdateConsentStatus();

  // The remote value once the configuration is ready (and stored under "Remote_" + key), else
  // the stored one, else `fallback` (stored).
  [[nodiscard]] static std::string GetRemoteValueString(std::string_view key,
                                                        std::string_view fallback);
  [[nodiscard]] static std::int32_t GetRemoteValueInteger(std::string_view key,
                                                          std::int32_t fallback);
  [[nodiscard]] static bool GetRemoteValueBoolean(std::string_view key, bool fallback);

  // A remote "AdsSettings" text: two characters or fewer mean no settings; a text that reads
  // becomes the settings in force and is reported; one that does not changes nothing.
  static void ParseData(std::string_view json);

  // The advert layer has gone: answers still on their way are dropped, and the next start
  // begins afresh.
  static void Shutdown();

 private:
  static void OnDependencies(bool available);
  static void FetchDataAsync();
  static void FetchComplete();
  static void OnActivated();

  static inline CallHandle check_, defaults_, fetch_, activate_;
  // The consent the analytics platform is told, made at start-up: it is sent again when the
  // advert SDK comes up in play, with only the statuses changed.
  static inline std::map<PlatformConsentType, PlatformConsentStatus> consent_;
  // Continuations carry the run they belong to; Shutdown starts a new one. Main thread.
  static inline std::uint32_t run_ = 0;

  friend struct ServicesContinuation;
};

}  // namespace dd::game
