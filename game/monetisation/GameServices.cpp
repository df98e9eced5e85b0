/*
 * Keeps one static set of service pointers that the game reads through Get. Bind replaces the
 * whole set, so a service left null in the new one becomes absent. From only takes addresses, so
 * the hub must outlive the binding.
 */
#include "game/monetisation/GameServices.h"

#include "engine/services/ServiceHub.h"
#include "game/monetisation/AnalyticsManager.h"

namespace dd::game {

GameServices GameServices::From(ServiceHub& hub) {
  // bridge stays null here; a caller that has one must set it before Bind.
  GameServices s;
  s.mediation = &hub.Mediation();
  s.adNetwork = &hub.AdNetwork();
  s.analytics = &hub.AnalyticsEvents();
  s.platform = &hub.Platform();
  s.attribution = &hub.Attribution();
  s.remoteConfig = &hub.RemoteConfig();
  s.review = &hub.Review();
  s.connectivity = &hub.Connectivity();
  s.toast = &hub.Toast();
  s.browser = &hub.Browser();
  s.wifiPicker = &hub.WifiPicker();
  s.vibrator = &hub.Vibrator();
  return s;
}

void GameServices::Bind(const GameServices& services) {
  current_ = services;
  ++binding_;
  AnalyticsManager::Bind(services.analytics);
}

bool GameServices::IsOnline() {
  return current_.connectivity == nullptr || current_.connectivity->IsOnline();
}

}  // namespace dd::game
