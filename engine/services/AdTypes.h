#pragma once
// Vocabulary shared by both simulated advert networks and their settings.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dd {

// The advert formats the simulators serve. Banner and MRec are views that stay on screen;
// the others are full-screen adverts that are loaded, shown once and closed.
enum class AdKind { Banner = 0, MRec = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };
inline constexpr std::size_t kAdKindCount = 5;
inline constexpr std::array<AdKind, kAdKindCount> kAllAdKinds = {
    AdKind::Banner, AdKind::MRec, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen};

[[nodiscard]] constexpr std::size_t Index(AdKind k) { return static_cast<std::size_t>(k); }
[[nodiscard]] constexpr bool IsViewKind(AdKind k) {
  return k == AdKind::Banner || k == AdKind::MRec;
}
// "banner", "mrec", "interstitial", "rewarded", "app_open": the names used in services.json,
// the logs and the switches.
[[nodiscard]] std::string_view ToString(AdKind k);
[[nodiscard]] std::optional<AdKind> ParseAdKind(std::string_view name);

// Which simulated network a switch or a query is about.
enum class AdNetworkChoice { Primary, Secondary, Both };
[[nodiscard]] std::optional<AdNetworkChoice> ParseAdNetworkChoice(std::string_view name);

// Screen positions of the primary network's views, numbered as the game's settings number them.
enum class AdPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};
[[nodiscard]] std::string_view ToString(AdPosition p);
// A number outside 0..8 is a broken setting: the caller gets nullopt and chooses its default.
[[nodiscard]] std::optional<AdPosition> AdPositionFromIndex(int index);

// How one format of one network behaves. Changed while running by the hub's switches.
struct AdBehaviour {
  double fill = 1.0;             // share of loads (0..1) that get an advert; the rest: no fill
  double latencyMin = 1.0;       // seconds a load takes, drawn evenly from [min, max]
  double latencyMax = 3.0;
  double loadFailRate = 0.0;     // share of loads that fail with a network error
  double displayFailRate = 0.0;  // share of shows that fail to display
  double earlyCloseRate = 0.0;   // share of shown full-screen adverts closed before the end
  double revenue = 0.001;        // US dollars earned per impression
};

[[nodiscard]] AdBehaviour DefaultAdBehaviour(AdKind kind);

}  // namespace dd
