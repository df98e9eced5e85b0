#pragma once
// Plays the game as a good player would, one level at a time, headless. The pilot inside the
// world (BotPilot) does the playing: it presses the buttons a player presses and steers the
// runner with the same finger drag on the touch field; this runner drives the frames, notes what
// each level gave and tells a hung level from a slow one.
//
//   GameApp app(GameAppOptions{.fresh = true});
//   app.Start();
//   BotRunner bot(app, BotOptions{.seed = 7});
//   LevelOutcome out;
//   while (bot.PlayLevel(out) && out.levelNumber < 10) print(out);
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace dd::game {

class BotPilot;
class GameApp;

struct BotOptions {
  std::uint64_t seed = 1;                  // the bot's own choices (claim or decline, customisation picks)
  std::function<void(GameApp&)> onFrame = nullptr;  // called before every frame (a soak flips service faults here)
  double levelTimeoutSeconds = 240;        // game seconds before a level counts as hung
  // Never steers: one tap starts the run and the runner goes where the track takes it; the
  // doll-fix offer is skipped. A level a careless run wins is a level that needs no player.
  bool careless = false;
  // Chance of claiming the multiplied cash (an advert) rather than declining it.
  double claimChance = 0.5;
  // Spends cash on an unlock zone when the idle scene is visited and one is affordable.
  bool buyInIdle = true;
  float frameTime = 1.0f / 60.0f;
};

struct LevelOutcome {
  int levelNumber = 0;        // the visible level number (VisibleLevelId) played
  int levelIndex = 0;         // index into the level list
  std::string character{};    // "Girl", "Boy", "Baby"
  bool rival = false;
  float score = 0, passingScore = 0, rivalScore = 0;
  bool won = false, hung = false;
  long cashEarned = 0;        // cash added by this level (pickups plus the claimed/declined payout)
  long coinsAfter = 0;
  double gameSeconds = 0, wallMs = 0;
  bool visitedIdle = false;   // the idle scene was entered (and left) after this level
  bool randomRun = false;     // played past the last authored level, in a random run
  // What the bot did on the way, for the table's notes.
  bool claimed = false;       // the multiplied cash was claimed (else declined, or the level was lost)
  int multiplier = 1;         // the multiplier claimed
  bool dollFixOffered = false, dollFixTaken = false;
  std::string dollFixTitle{}; // the offer's title: what the doll checker found wrong
  std::string dollFaults{};   // what was wrong with the look when the offer came, in a few words
  float scoreBeforeFix = 0;   // the judging's percentage for the look as it was then
  int rampsTaken = 0;         // doll-fix ramps and fashion houses run through
  std::string hangReason{};   // where a hung level stood when it was given up
};

class BotRunner {
 public:
  BotRunner(GameApp& app, BotOptions options = {});
  ~BotRunner();
  BotRunner(const BotRunner&) = delete;
  BotRunner& operator=(const BotRunner&) = delete;

  // From wherever the game is (loading scene, main menu, a finished level, the idle scene), plays
  // one whole level to its end and on to the next level's main menu; false when it hung. A lost
  // level ends at the main menu of its retry and comes back with `won` false.
  bool PlayLevel(LevelOutcome& out);

  [[nodiscard]] GameApp& app() { return app_; }
  [[nodiscard]] BotPilot& pilot() { return pilot_; }
  [[nodiscard]] const BotOptions& options() const { return options_; }

 private:
  // One frame, with the caller's hook first.
  void Step();
  // Runs frames until the main menu of a level is up and ready for the play button; false on a
  // time-out.
  bool ReachMainMenu(double timeoutSeconds);

  GameApp& app_;
  BotOptions options_;
  BotPilot& pilot_;
};

// The results as a table, one row a level, with a totals line.
void PrintOutcomeTable(std::ostream& out, std::span<const LevelOutcome> outcomes);
// One line for a progress display: "level 7 (Girl, rival) won 100/87 +120 cash".
[[nodiscard]] std::string OutcomeLine(const LevelOutcome& outcome);

}  // namespace dd::game
