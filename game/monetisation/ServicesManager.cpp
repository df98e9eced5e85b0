/*
 * Starts analytics and the remote configuration as a chain of asynchronous steps: dependency
 * check, consent and collection, defaults, fetch, activation, and last the parsing of the advert
 * settings. Each step starts the next from a continuation that ServicesContinuation moves to the
 * main thread. The static run number ties those continuations to one start, and Shutdown raises it
 * so that late ones do nothing. The typed getters work at any point in the chain: until
 * isConfigReady is set they answer from the store or from the caller's fallback.
 */
#include "game/monetisation/ServicesManager.h"

#include <chrono>
#include <ctime>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsPlatform.h"
#include "engine/services/RemoteConfigService.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AdsRemoteSettings.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MonetizationLogger.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

// Wraps a continuation so that it runs on the main thread, and only if the run it was started
// in is still the current one.
struct ServicesContinuation {
  template <class F>
  static auto Wrap(F work) {
    // The run number is copied when the call is started. A call started in run 0 whose answer
    // arrives after Shutdown finds run_ at 1, and its work is skipped.
    return [run = ServicesManager::run_, work = std::move(work)](const auto& result) {
      // The result is captured by value, because the service's reference may be gone by the time
      // the queue is run.
      ThreadDispatcher::Enqueue([run, work, result] {
        if (run == ServicesManager::run_) work(result);
      });
    };
  }
};

namespace {

constexpr std::string_view kRemotePrefix = "Remote_";
constexpr std::string_view kAdsSettingsKey = "AdsSettings";

// The prefix keeps remote copies apart from the game's own settings: "AdsSettings" is stored as
// "Remote_AdsSettings".
std::string StoredKey(std::string_view key) {
  std::string k(kRemotePrefix);
  k += key;
  return k;
}

std::string FormatTime(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm utc{};
  // The time is broken down as UTC into a local buffer, without the shared static one that gmtime
  // uses. With a four-digit year the text takes 19 characters and a terminator, well within the
  // 32.
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
  return text;
}

}  // namespace

void ServicesManager::Initialize() {
  AnalyticsPlatform* platform = GameServices::Get().platform;
  hasInitialized = false;
  // Consent starts as denied. On a later start try_emplace leaves the existing entries as they
  // are, and UpdateConsentStatus overwrites them all once the platform is ready.
  for (PlatformConsentType type :
       {PlatformConsentType::AdStorage, PlatformConsentType::AnalyticsStorage,
        PlatformConsentType::AdUserData, PlatformConsentType::AdPersonalization})
    consent_.try_emplace(type, PlatformConsentStatus::Denied);
  if (!platform) {
    LogWarn(
        "ServicesManager: no analytics platform is bound; analytics and remote settings stay off");
    return;
  }
  platform->SetLogLevel(MonetizationLogger::IsLoggingOn() ? PlatformLogLevel::Info
                                                          : PlatformLogLevel::Error);
  MonetizationLogger::Log("Initializing the analytics platform and the remote configuration");
  // The handle is kept so that Shutdown can cancel the check; the later steps keep theirs for the
  // same reason.
  check_ = platform->CheckAndFixDependencies(
      ServicesContinuation::Wrap([](const DependencyStatus& status) {
        OnDependencies(status == DependencyStatus::Available);
      }));
}

void ServicesManager::OnDependencies(bool available) {
  // Without the platform's dependencies nothing of it is used in this run; revenue still goes
  // to the other two destinations.
  if (!available) {
    MonetizationLogger::LogWarning("The analytics platform is not available on this device");
    return;
  }
  // This must come before UpdateConsentStatus, which returns at once while the flag is false.
  hasInitialized = true;
  // Consent is sent before collection is switched on, so collection does not begin under a consent
  // the platform has not yet been told.
  UpdateConsentStatus();
  GameServices::Get().platform->SetAnalyticsCollectionEnabled(true);
  RemoteConfigService* remote = GameServices::Get().remoteConfig;
  if (!remote) return;
  // No defaults are given, since the typed getters have their own fallbacks. The result is not
  // examined: the fetch follows either way.
  defaults_ = remote->SetDefaultsAsync(
      {}, ServicesContinuation::Wrap([](const RemoteTaskResult&) { FetchDataAsync(); }));
}

void ServicesManager::FetchDataAsync() {
  RemoteConfigService* remote = GameServices::Get().remoteConfig;
  if (!remote) return;
  // A cache expiry of zero: every start asks the server.
  fetch_ = remote->FetchAsync(
      0.0, ServicesContinuation::Wrap([](const RemoteTaskResult&) { FetchComplete(); }));
}

void ServicesManager::FetchComplete() {
  RemoteConfigService* remote = GameServices::Get().remoteConfig;
  if (!remote) return;
  const FetchInfo info = remote->Info();
  // The fetch continuation ignores its own result, so this status decides. On a failure
  // isConfigReady stays false and the getters keep answering from the store.
  if (info.lastFetchStatus != FetchStatus::Success) {
    MonetizationLogger::LogError(
        "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : " +
        std::string(ToString(info.lastFetchStatus)));
    return;
  }
  // The activation's bool is not used: OnActivated runs for true and for false.
  activate_ = remote->ActivateAsync(ServicesContinuation::Wrap([](const bool&) { OnActivated(); }));
}

void ServicesManager::OnActivated() {
  RemoteConfigService* remote = GameServices::Get().remoteConfig;
  if (!remote) return;
  // From here on the typed getters read the remote configuration and overwrite their stored
  // copies.
  isConfigReady = true;
  MonetizationLogger::Log("RemoteConfig data loaded and ready for use. Last fetch time " +
                          FormatTime(remote->Info().fetchTime) + ".");
  ParseData(remote->GetValue(kAdsSettingsKey).StringValue());
}

void ServicesManager::ParseData(std::string_view json) {
  // An empty object, "{}", is exactly two characters long, so it ends here without the warning
  // below.
  if (json.size() <= 2) return;
  const std::optional<AdsRemoteSettings> settings =
      AdsRemoteSettings::FromJson(json, "remote setting 'AdsSettings'");
  if (!settings) {
    LogWarn(
        "remote setting 'AdsSettings' = '{}' is not a JSON object; the advert settings stay "
        "as they are",
        json);
    return;
  }
  AdsManager::SetRemoteSettings(*settings);
  AnalyticsManager::ReportAdsRemoteConfig(json);
}

void ServicesManager::UpdateConsentStatus() {
  AnalyticsPlatform* platform = GameServices::Get().platform;
  if (!hasInitialized || !platform) return;
  const PlatformConsentStatus status = ConsentManager::isPersonalized()
                                           ? PlatformConsentStatus::Granted
                                           : PlatformConsentStatus::Denied;
  // Only the values change; the keys are the four types Initialize put in. Personalised consent
  // grants all four, and its absence denies all four.
  for (auto& [type, value] : consent_) value = status;
  platform->SetConsent(consent_);
}

// ---- typed remote values -----------------------------------------------------------------------

std::string ServicesManager::GetRemoteValueString(std::string_view key, std::string_view fallback) {
  KeyValueStore& store = GameData::Store();
  const std::string stored = StoredKey(key);
  if (isConfigReady && GameServices::Get().remoteConfig) {
    std::string value = GameServices::Get().remoteConfig->GetValue(key).StringValue();
    // The copy lets a later call answer with the last remote value when the configuration is not
    // ready.
    store.SetString(stored, value);
    return value;
  }
  if (store.HasKey(stored)) return store.GetString(stored);
  // The fallback is stored on first use, so a later call with another fallback for the same key
  // still gets the first one, until a remote value replaces it.
  store.SetString(stored, fallback);
  return std::string(fallback);
}

// Follows the same order as the string getter. As an example of the narrowing, a remote 4294967297
// (2^32 + 1) is stored and returned as 1.
std::int32_t ServicesManager::GetRemoteValueInteger(std::string_view key, std::int32_t fallback) {
  const std::string stored = StoredKey(key);
  if (isConfigReady && GameServices::Get().remoteConfig) {
    // A 64-bit remote number keeps its low 32 bits, as the stored setting holds 32.
    const auto value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(GameServices::Get().remoteConfig->GetValue(key).LongValue()));
    GameData::WriteInt(stored, value);
    return value;
  }
  if (GameData::Store().HasKey(stored)) return GameData::ReadInt(stored, fallback);
  GameData::WriteInt(stored, fallback);
  return fallback;
}

bool ServicesManager::GetRemoteValueBoolean(std::string_view key, bool fallback) {
  const std::string stored = StoredKey(key);
  if (isConfigReady && GameServices::Get().remoteConfig) {
    const bool value = GameServices::Get().remoteConfig->GetValue(key).BooleanValue();
    GameData::WriteInt(stored, value ? 1 : 0);
    return value;
  }
  // Booleans are stored as 1 or 0, and a stored number other than 1 reads as false. The fallback
  // plays no part once the key exists.
  if (GameData::Store().HasKey(stored)) return GameData::ReadInt(stored, 0) == 1;
  GameData::WriteInt(stored, fallback ? 1 : 0);
  return fallback;
}

void ServicesManager::Shutdown() {
  for (CallHandle* h : {&check_, &defaults_, &fetch_, &activate_}) {
    h->Cancel();
    *h = CallHandle();
  }
  // Cancelling the handles does not reach work already waiting in the dispatcher's queue; the new
  // run number makes that work drop itself. Only equality is tested, so the counter may wrap.
  ++run_;
  hasInitialized = false;
  isConfigReady = false;
}

}  // namespace dd::game
