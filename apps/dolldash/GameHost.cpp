#include "GameHost.h"

#ifdef DD_HAVE_FRONTEND
#include "engine/services/ServiceHub.h"

dd::AdPresenter* GameHost::adPresenter() { return &app_.services().Presenter(); }
const dd::SimClock* GameHost::serviceClock() { return &app_.services().Clock(); }
const dd::ToastSim* GameHost::toasts() { return &app_.services().Toast(); }
const dd::VibratorSim* GameHost::vibrator() { return &app_.services().Vibrator(); }

void GameHost::AdViews(std::vector<dd::frontend::AdViewOnScreen>& out) {
  out.clear();
  for (const auto& v : app_.services().Mediation().Views()) {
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
    s.network = "secondary";
    out.push_back(s);
  }
}

bool GameHost::ToggleConnectivity() {
  const bool online = !app_.services().IsOnline();
  app_.services().SetOnline(online);
  return online;
}

bool GameHost::ToggleAdFill() {
  fill_ = !fill_;
  for (dd::AdKind kind : dd::kAllAdKinds) app_.services().SetFill(kind, fill_ ? 1.0 : 0.0);
  return fill_;
}
#endif
