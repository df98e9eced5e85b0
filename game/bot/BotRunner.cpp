/*
 * Steps the app one frame at a time with the bot's pilot switched on, and condenses what happened
 * into a LevelOutcome that the two print functions turn into text. PlayLevel waits for a main
 * menu, watches the stored cash until the main scene is loaded anew, copies the pilot's notes,
 * then steps on to the next main menu. The order matters, because the notes hold the finished
 * level only until the next frame. Time limits run on game time, so a slow machine does not make a
 * level count as hung.
 */
#include "game/bot/BotRunner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "engine/scene/Reflect.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameApp.h"
#include "game/bot/BotPilot.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"

namespace dd::game {

namespace {

// Settings is filled by position, so the order here must follow the field order of
// BotPilot::Settings. It is called from the constructor's initialiser list and reads options_,
// which works because options_ is declared before pilot_.
BotPilot& ConfiguredPilot(GameApp& app, const BotOptions& o) {
  BotPilot& pilot = BotPilot::Install(app.world());
  pilot.Configure({o.seed, o.careless, o.claimChance, o.buyInIdle});
  pilot.SetEnabled(true);
  return pilot;
}

}  // namespace

BotRunner::BotRunner(GameApp& app, BotOptions options)
    : app_(app), options_(std::move(options)), pilot_(ConfiguredPilot(app_, options_)) {}

// The pilot belongs to the world and outlives the runner, so it has to be switched off here or it
// would go on playing.
BotRunner::~BotRunner() { pilot_.SetEnabled(false); }

void BotRunner::Step() {
  if (options_.onFrame) options_.onFrame(app_);
  app_.Frame(options_.frameTime);
}

// The menu is tested before the first step, so no frame runs when it is already up. A request to
// quit gives false just as a time-out does.
bool BotRunner::ReachMainMenu(double timeoutSeconds) {
  World& w = app_.world();
  const double limit = w.time().time + timeoutSeconds;
  while (!pilot_.AtMainMenu()) {
    if (w.time().time > limit || w.quitRequested()) return false;
    Step();
  }
  return true;
}

bool BotRunner::PlayLevel(LevelOutcome& out) {
  World& w = app_.world();
  out = LevelOutcome{};
  // Fields filled before the hang keep their values, so a hung outcome can still carry cash earned
  // or even a win.
  const auto hung = [&](const char* where) {
    out.hung = true;
    out.hangReason = std::string(where) + " (" + BotPilot::StageName(pilot_.stage()) + ")";
    out.coinsAfter = GameData::Coins();
    return false;
  };
  if (!ReachMainMenu(options_.levelTimeoutSeconds)) return hung("no main menu came up");

  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = w.time().time;
  // This limit covers the level and the way to the next main menu together. The wait above had its
  // own allowance, so with 240 seconds one call may take up to about 480 game seconds.
  const double limit = gameStart + options_.levelTimeoutSeconds;
  // What is needed from the level is copied into the outcome before the first frame runs; the
  // reference is not used after that.
  const Level& level = *GameManager::Instance->Levels->CurrentLevel;
  out.levelNumber = GameData::VisibleLevelId();
  out.levelIndex = GameData::LevelNo();
  out.character = EnumName(level.LevelPlayerType);
  out.rival = level.HasAI;
  out.passingScore = static_cast<float>(level.PassingScore);
  // Visible numbers count from 1: with 30 authored levels, number 30 is still authored and 31 is a
  // random run.
  out.randomRun = out.levelNumber > static_cast<int>(GameManager::Instance->Levels->AllLevels.size());

  // The level runs in this load of the main scene; claiming, declining or a retry ends it.
  const int load = w.scenes().loadCount();
  long coins = GameData::Coins();
  // The stored cash changes only with a write to the settings: it is read again after one.
  const KeyValueStore* store = &GameData::Store();
  std::uint64_t seen = store->ChangeCount();
  while (w.scenes().loadCount() == load) {
    if (w.time().time > limit || w.quitRequested()) return hung("the level did not end");
    Step();
    const KeyValueStore& settings = GameData::Store();
    // The address is compared as well as the count, so a different store that happens to have the
    // same count is still read.
    if (&settings == store && settings.ChangeCount() == seen) continue;
    store = &settings;
    seen = settings.ChangeCount();
    const long now = GameData::Coins();
    // Only rises count, while a fall just moves the baseline. Readings of 100, 150, 120 and 130
    // give 50 + 10 = 60 earned.
    if (now > coins) out.cashEarned += now - coins;
    coins = now;
  }
  // The pilot forgets the level when it first looks at the new scene, in the next frame.
  const BotPilot::LevelNotes& notes = pilot_.notes();
  // A win is recognised by the visible level number having moved on; a lost level leaves it where
  // it was.
  out.won = GameData::VisibleLevelId() > out.levelNumber;
  out.score = notes.playerScore;
  out.rivalScore = notes.aiScore;
  out.claimed = out.won && notes.claimed;
  out.multiplier = out.claimed ? notes.multiplier : 1;
  out.dollFixOffered = notes.offerSeen;
  out.dollFixTaken = notes.offerFixed;
  out.dollFixTitle = notes.offerTitle;
  out.dollFaults = notes.faults;
  out.scoreBeforeFix = notes.scoreBeforeFix;
  out.rampsTaken = notes.ramps;

  // Every third level from level 6 on, declining goes through the idle scene first.
  while (!pilot_.AtMainMenu()) {
    // Cash is no longer tracked in this loop, so what the idle scene adds or takes shows only in
    // coinsAfter.
    if (w.scenes().activeSceneIndex() == 2) out.visitedIdle = true;
    if (w.time().time > limit || w.quitRequested()) return hung("the next level's main menu did not come up");
    Step();
  }
  out.coinsAfter = GameData::Coins();
  out.gameSeconds = w.time().time - gameStart;
  out.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  return true;
}

std::string OutcomeLine(const LevelOutcome& o) {
  char line[200];
  // Hung is tested first because a level can be won and then hang on the way to the next main
  // menu.
  const char* result = o.hung ? "HUNG" : o.won ? "won" : "lost";
  if (o.rival)
    std::snprintf(line, sizeof line, "level %d (%s, rival) %s %.0f/%.0f %+ld cash", o.levelNumber,
                  o.character.c_str(), result, o.score, o.rivalScore, o.cashEarned);
  else
    std::snprintf(line, sizeof line, "level %d (%s) %s %.0f/%.0f %+ld cash", o.levelNumber,
                  o.character.c_str(), result, o.score, o.passingScore, o.cashEarned);
  return line;
}

void PrintOutcomeTable(std::ostream& out, std::span<const LevelOutcome> outcomes) {
  char line[256];
  // The column widths here match those of the row format below; change both together.
  std::snprintf(line, sizeof line, "%5s %5s %-5s %-5s %13s %-6s %6s %7s %8s %9s  %s\n", "level", "index",
                "char", "rival", "score/needed", "result", "cash", "coins", "game s", "wall ms", "notes");
  out << line;
  int won = 0, lost = 0, hung = 0, idle = 0, random = 0;
  long cash = 0;
  double game = 0.0, wall = 0.0;
  for (const LevelOutcome& o : outcomes) {
    std::string notes;
    const auto note = [&notes](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
    // A level that was not won gets neither note, since there was no payout to claim or decline.
    if (o.claimed) note("claimed x" + std::to_string(o.multiplier));
    else if (o.won) note("declined");
    if (o.randomRun) note("random run");
    if (o.visitedIdle) note("idle");
    if (o.rampsTaken > 0) note("ramps " + std::to_string(o.rampsTaken));
    if (o.dollFixOffered)
      note((o.dollFixTaken ? "doll fixed (" : "fix skipped (") + o.dollFixTitle + " " + o.dollFaults + ", " +
           std::to_string(static_cast<int>(o.scoreBeforeFix + 0.5f)) + "% before)");
    if (o.hung) note(o.hangReason);
    char score[32];
    // The second number is what had to be beaten: the rival's score if there was one, else the
    // passing score.
    std::snprintf(score, sizeof score, "%.0f/%.0f", o.score, o.rival ? o.rivalScore : o.passingScore);
    std::snprintf(line, sizeof line, "%5d %5d %-5s %-5s %13s %-6s %6ld %7ld %8.1f %9.0f  %s\n", o.levelNumber,
                  o.levelIndex, o.character.c_str(), o.rival ? "yes" : "no", score,
                  o.hung ? "HUNG" : o.won ? "won" : "lost", o.cashEarned, o.coinsAfter, o.gameSeconds, o.wallMs,
                  notes.c_str());
    out << line;
    (o.hung ? hung : o.won ? won : lost) += 1;
    // Won, lost and hung add up to the number of rows; idle visits and random runs are counted
    // across all three.
    idle += o.visitedIdle ? 1 : 0;
    random += o.randomRun ? 1 : 0;
    cash += o.cashEarned;
    game += o.gameSeconds;
    wall += o.wallMs;
  }
  std::snprintf(line, sizeof line,
                "%zu levels: %d won, %d lost, %d hung; %d in random runs, %d idle visits; cash %+ld; %.1f s of "
                "game time in %.0f ms\n",
                outcomes.size(), won, lost, hung, random, idle, cash, game, wall);
  out << line;
}

}  // namespace dd::game
