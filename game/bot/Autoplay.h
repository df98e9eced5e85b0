#pragma once
// The bot behind a scenario script's {"autoplay": true}: from that step on the bot plays the
// game (panels, steering, the idle scene) until {"autoplay": false} hands it back.
namespace dd::game {

class GameApp;

// Switches the world's pilot on or off, seeded from the run's seed. Always available.
bool SetBotAutoplay(GameApp& app, bool on);

}  // namespace dd::game
