#pragma once
// The outside services as the game reaches them: by their interfaces, bound once by the
// application (the simulated hub) or by a test (fakes). An unbound service is simply absent:
// whoever needs it checks, so a test binds only what it exercises.
namespace dd {
class AdNetworkService;
class AnalyticsEventService;
class AnalyticsPlatform;
class AttributionService;
class BrowserService;
class ConnectivityService;
class MediationService;
class PlatformBridge;
class RemoteConfigService;
class ReviewService;
class ServiceHub;
class ToastService;
class VibratorService;
class WifiPickerService;
}  // namespace dd

namespace dd::game {

struct GameServices {
  MediationService* mediation = nullptr;
  AdNetworkService* adNetwork = nullptr;
  AnalyticsEventService* analytics = nullptr;
  AnalyticsPlatform* platform = nullptr;
  AttributionService* attribution = nullptr;
  RemoteConfigService* remoteConfig = nullptr;
  ReviewService* review = nullptr;
  ConnectivityService* connectivity = nullptr;
  ToastService* toast = nullptr;
  BrowserService* browser = nullptr;
  WifiPickerService* wifiPicker = nullptr;
  VibratorService* vibrator = nullptr;
  // The platform's own objects (vibrator, monetisation plug-in), when the application has them.
  PlatformBridge* bridge = nullptr;

  // Every service of a simulated hub.
  [[nodiscard]] static GameServices From(ServiceHub& hub);

  // The services in use; Bind also points the analytics call at the bound event service.
  static void Bind(const GameServices& services);
  static void Unbind() { Bind(GameServices{}); }
  [[nodiscard]] static const GameServices& Get() { return current_; }
  // Counts the bindings: what was looked up through one binding's objects is stale after the
  // next, even where a new bridge happens to sit at the old one's address.
  [[nodiscard]] static unsigned long Binding() { return binding_; }

  // Whether the device can reach the internet; without a connectivity service it can.
  [[nodiscard]] static bool IsOnline();

 private:
  static GameServices current_;
  static inline unsigned long binding_ = 0;
};

inline GameServices GameServices::current_{};

}  // namespace dd::game
