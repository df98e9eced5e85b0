#pragma once
// The secondary network's published test unit identifiers, one per format. A build that asks
// for test adverts uses these instead of its own units. The simulator serves them like any other
// unit (same fill, latency and failure settings), and marks their records "test": true.
#include <string_view>

namespace dd::secondary_test_units {

inline constexpr std::string_view kBanner = "simnet-test/banner";
inline constexpr std::string_view kCollapsibleBanner = "simnet-test/collapsible-banner";
inline constexpr std::string_view kInterstitial = "simnet-test/interstitial";
inline constexpr std::string_view kRewarded = "simnet-test/rewarded";
inline constexpr std::string_view kAppOpen = "simnet-test/app-open";

[[nodiscard]] constexpr bool IsTestUnit(std::string_view unit) {
  return unit == kBanner || unit == kCollapsibleBanner || unit == kInterstitial ||
         unit == kRewarded || unit == kAppOpen;
}

}  // namespace dd::secondary_test_units
