#pragma once
// The window's view of the game: the world, the simulated services it pumps each frame, and the
// advert cards, banners, toasts and pulses the window shows.
#ifdef DD_HAVE_FRONTEND
#include <vector>

#include "frontend/Frontend.h"
#include "game/GameApp.h"

class GameHost final : public dd::frontend::Host {
 public:
  explicit GameHost(dd::game::GameApp& app);

  dd::World& world() override { return app_.world(); }
  void Frame(float dt) override { app_.Frame(dt); }
  dd::AdPresenter* adPresenter() override;
  const dd::SimClock* serviceClock() override;
  const dd::ToastSim* toasts() override;
  const dd::VibratorSim* vibrator() override;
  void AdViews(std::vector<dd::frontend::AdViewOnScreen>& out) override;
  bool ToggleConnectivity() override;
  bool ToggleAdFill() override;
  bool CollapseBanner() override;

 private:
  dd::game::GameApp& app_;
  bool fill_ = true;
};
#endif
