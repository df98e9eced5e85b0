/*
 * Adapts a running game to what the window asks of its host, by passing requests on to the game
 * and its simulated services. It keeps a reference to the game, which must therefore outlive it,
 * and one flag for the ad fill. The ad views of two networks are merged into a single list,
 * rebuilt on each call, so the window need not know that their sources differ.
 */
#include "GameHost.h"

#ifdef DD_HAVE_FRONTEND
#include <algorithm>

#include "engine/services/ServiceHub.h"

namespace {

dd::AdPosition ToScreenPosition(dd::AdNetworkPosition p) {
  switch (p) {
    case dd::AdNetworkPosition::Top: return dd::AdPosition::TopCenter;
    case dd::AdNetworkPosition::Bottom: return dd::AdPosition::BottomCenter;
    case dd::AdNetworkPosition::TopLeft: return dd::AdPosition::TopLeft;
    case dd::AdNetworkPosition::TopRight: return dd::AdPosition::TopRight;
    case dd::AdNetworkPosition::BottomLeft: return dd::AdPosition::BottomLeft;
    case dd::AdNetworkPosition::BottomRight: return dd::AdPosition::BottomRight;
    case dd::AdNetworkPosition::Center: return dd::AdPosition::Centered;
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return dd::AdPosition::BottomCenter;
}

}  // namespace

GameHost::GameHost(dd::game::GameApp& app) : app_(app) {
  // F4 starts from what the settings say: fill is "on" unless every format starts without it.
  const dd::ServicesConfig& c = app_.services().Config();
  // One format above zero in either network is enough; with all at 0, or no formats at all, the
  // flag starts false and the first toggle turns fill on.
  fill_ = std::any_of(c.primary.formats.begin(), c.primary.formats.end(),
                      [](const dd::AdBehaviour& b) { return b.fill > 0.0; }) ||
          std::any_of(c.secondary.formats.begin(), c.secondary.formats.end(),
                      [](const dd::AdBehaviour& b) { return b.fill > 0.0; });
}

dd::AdPresenter* GameHost::adPresenter() { return &app_.services().Presenter(); }
const dd::SimClock* GameHost::serviceClock() { return &app_.services().Clock(); }
const dd::ToastSim* GameHost::toasts() { return &app_.services().Toast(); }
const dd::VibratorSim* GameHost::vibrator() { return &app_.services().Vibrator(); }

void GameHost::AdViews(std::vector<dd::frontend::AdViewOnScreen>& out) {
  out.clear();
  for (const auto& v : app_.services().Mediation().Views()) {
    // Only views that are both visible and loaded reach the window.
    if (!v.visible || !v.loaded) continue;
    dd::frontend::AdViewOnScreen s;
    s.kind = v.kind;
    s.position = v.position;
    s.background = dd::Color(v.background[0], v.background[1], v.background[2], v.background[3]);
    s.network = "primary";
    out.push_back(s);
  }
  for (const auto& b : app_.services().AdNetwork().Banners()) {
    if (!b->IsVisible() || !b->IsLoaded()) continue;
    dd::frontend::AdViewOnScreen s;
    s.kind = dd::AdKind::Banner;
    s.position = ToScreenPosition(b->Position());
    // Unlike the primary views, these banners also carry their own size and expanded state.
    s.network = "secondary";
    const dd::AdSize size = b->Size();
    s.widthDp = size.width;
    s.heightDp = size.height;
    s.expanded = b->IsExpanded();
    out.push_back(s);
  }
}

// Answers the new state, not the one before the call.
bool GameHost::ToggleConnectivity() {
  const bool online = !app_.services().IsOnline();
  app_.services().SetOnline(online);
  return online;
}

bool GameHost::ToggleAdFill() {
  fill_ = !fill_;
  // Sets full or no fill for every kind, so a configured fill of 0.3 becomes 0 on the first toggle
  // and 1 on the second; the fraction does not come back.
  for (dd::AdKind kind : dd::kAllAdKinds) app_.services().SetFill(kind, fill_ ? 1.0 : 0.0);
  return fill_;
}

bool GameHost::CollapseBanner() { return app_.services().CollapseBanner(); }
#endif
