/*
 * Turns the advert settings into compact JSON and back. Reading starts from a default-built
 * struct, and a helper per value type overwrites a field only when its key is present and
 * acceptable, so a partly wrong text still yields usable settings. Only text that is not a JSON
 * object is refused as a whole.
 */
#include "game/monetisation/AdsRemoteSettings.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace dd::game {

namespace {

void Read(const nlohmann::json& j, const char* key, bool& out, std::string_view source) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_boolean())
    out = it->get<bool>();
  else
    LogWarn("{}: '{}' must be true or false; using {}", source, key, out);
}

// The range check runs on long long before the cast, so 3000000000 is refused and the default of
// 10 stays, not a wrapped number. 10.0 is refused too, since it parses as floating point.
void Read(const nlohmann::json& j, const char* key, int& out, std::string_view source) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number_integer() && it->get<long long>() >= 0 &&
      it->get<long long>() <= std::numeric_limits<int>::max())
    out = static_cast<int>(it->get<long long>());
  else
    LogWarn("{}: '{}' must be a whole number of seconds, 0 or more; using {}", source, key, out);
}

}  // namespace

std::string AdsRemoteSettings::ToJson() const {
  // The ordered type keeps insertion order; plain nlohmann::json would sort the keys by name.
  nlohmann::ordered_json j;
  j["ShowInternetPopup"] = ShowInternetPopup;
  j["UseInAppReviewSDK"] = UseInAppReviewSDK;
  j["ShowFakeRatingPanel"] = ShowFakeRatingPanel;
  j["UseSecondarySDK"] = UseSecondarySDK;
  j["UseSecondaryAppopen"] = UseSecondaryAppopen;
  j["UseSecondaryCollapsible"] = UseSecondaryCollapsible;
  j["NextInterstitialDelay"] = NextInterstitialDelay;
  j["BannerRefreshRate"] = BannerRefreshRate;
  j["MRecRefreshRate"] = MRecRefreshRate;
  return j.dump();
}

std::optional<AdsRemoteSettings> AdsRemoteSettings::FromJson(std::string_view json,
                                                             std::string_view source) {
  // With exceptions off, malformed text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  AdsRemoteSettings s;
  Read(j, "ShowInternetPopup", s.ShowInternetPopup, source);
  Read(j, "UseInAppReviewSDK", s.UseInAppReviewSDK, source);
  Read(j, "ShowFakeRatingPanel", s.ShowFakeRatingPanel, source);
  Read(j, "UseSecondarySDK", s.UseSecondarySDK, source);
  Read(j, "UseSecondaryAppopen", s.UseSecondaryAppopen, source);
  Read(j, "UseSecondaryCollapsible", s.UseSecondaryCollapsible, source);
  Read(j, "NextInterstitialDelay", s.NextInterstitialDelay, source);
  Read(j, "BannerRefreshRate", s.BannerRefreshRate, source);
  Read(j, "MRecRefreshRate", s.MRecRefreshRate, source);
  return s;
}

}  // namespace dd::game
