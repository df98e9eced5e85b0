/*
 * Finds or installs the world's bot pilot, then switches it.
 */
#include "game/bot/Autoplay.h"

#include "game/GameApp.h"
#include "game/bot/BotPilot.h"

namespace dd::game {

bool SetBotAutoplay(GameApp& app, bool on) {
  BotPilot& pilot = BotPilot::Install(app.world());
  // A repeated "on" skips this, since Configure would restart the random sequence.
  if (on && !pilot.enabled()) {
    BotPilot::Settings settings;
    settings.seed = app.options().seed;
    pilot.Configure(settings);
  }
  pilot.SetEnabled(on);
  return true;
}

}  // namespace dd::game
