#pragma once
// The advert layer's pacing and network settings. The remote configuration can replace them;
// the copy in force is kept in the stored settings between runs.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Reflect.h"

namespace dd::game {

struct AdsRemoteSettings {
  bool ShowInternetPopup = true;
  bool UseInAppReviewSDK = true;
  bool ShowFakeRatingPanel = false;
  bool UseSecondarySDK = true;
  bool UseSecondaryAppopen = true;
  bool UseSecondaryCollapsible = true;
  int NextInterstitialDelay = 10;  // seconds of game time between interstitials
  int BannerRefreshRate = 10;      // seconds
  int MRecRefreshRate = 10;        // seconds

  void Fields(FieldVisitor& f) {
    f("ShowInternetPopup", ShowInternetPopup);
    f("UseInAppReviewSDK", UseInAppReviewSDK);
    f("ShowFakeRatingPanel", ShowFakeRatingPanel);
    f("UseSecondarySDK", UseSecondarySDK);
    f("UseSecondaryAppopen", UseSecondaryAppopen);
    f("UseSecondaryCollapsible", UseSecondaryCollapsible);
    f("NextInterstitialDelay", NextInterstitialDelay);
    f("BannerRefreshRate", BannerRefreshRate);
    f("MRecRefreshRate", MRecRefreshRate);
  }

  // One JSON object with the nine keys in declaration order, compact.
  [[nodiscard]] std::string ToJson() const;
  // Keys missing from `json` keep their defaults. A key of the wrong type keeps its default too,
  // with a warning naming `source` and the key. A text that is not a JSON object gives nullopt;
  // the caller says what happens instead.
  [[nodiscard]] static std::optional<AdsRemoteSettings> FromJson(std::string_view json,
                                                                 std::string_view source);
};

}  // namespace dd::game
