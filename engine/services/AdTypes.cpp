/*
 * Converts advert formats, network choices and positions to and from their setting names or
 * numbers, and supplies each format's default behaviour. Parsing is exact and case-sensitive, and
 * unknown input gives nullopt.
 */
#include "engine/services/AdTypes.h"

namespace dd {

namespace {
// Indexed by the enum's number, so the order must follow AdKind; ParseAdKind() searches the same
// table, which keeps both directions in step.
constexpr std::array<std::string_view, kAdKindCount> kKindNames = {"banner", "mrec", "interstitial",
                                                                   "rewarded", "app_open"};
constexpr std::array<std::string_view, 9> kPositionNames = {
    "top_left",    "top_center",  "top_right",     "centered",    "center_left",
    "center_right", "bottom_left", "bottom_center", "bottom_right"};
}  // namespace

std::string_view ToString(AdKind k) { return kKindNames[Index(k)]; }

std::optional<AdKind> ParseAdKind(std::string_view name) {
  for (AdKind k : kAllAdKinds) {
    if (kKindNames[Index(k)] == name) return k;
  }
  return std::nullopt;
}

std::optional<AdNetworkChoice> ParseAdNetworkChoice(std::string_view name) {
  if (name == "primary") return AdNetworkChoice::Primary;
  if (name == "secondary") return AdNetworkChoice::Secondary;
  if (name == "both") return AdNetworkChoice::Both;
  return std::nullopt;
}

std::string_view ToString(AdPosition p) { return kPositionNames[static_cast<std::size_t>(p)]; }

std::optional<AdPosition> AdPositionFromIndex(int index) {
  // Checked before the cast, since the result may index the nine names: 7 gives BottomCenter, 9
  // gives nullopt.
  if (index < 0 || index > 8) return std::nullopt;
  return static_cast<AdPosition>(index);
}

// Sets only the revenue; the other fields keep the struct's defaults. At 0.015 dollars each, a
// thousand rewarded impressions earn 15 dollars.
AdBehaviour DefaultAdBehaviour(AdKind kind) {
  AdBehaviour b;
  // Typical orders of magnitude, so that revenue reports look like a real session's.
  switch (kind) {
    case AdKind::Banner: b.revenue = 0.0004; break;
    case AdKind::MRec: b.revenue = 0.0008; break;
    case AdKind::Interstitial: b.revenue = 0.008; break;
    case AdKind::Rewarded: b.revenue = 0.015; break;
    case AdKind::AppOpen: b.revenue = 0.005; break;
  }
  return b;
}

}  // namespace dd
