#pragma once
// The bot's hands and eyes inside the world: every frame, in the input phase, it looks at what
// the game shows and does what a good player does there. It presses the buttons of the panels
// (play, the doll-fix offer, customisation, the cash multiplier, retry, the idle scene's leave
// button), starts the run with a touch and steers with the finger held on the touch field,
// dragging it sideways as the track planner asks, and walks the idle scene with the joystick.
// It reads the world to decide (the level, the track objects, the player's look) but moves the
// runner only through the input a finger would give.
//
// One pilot per world, added on first use and kept for the world's life (it survives scene
// loads); switched off it does nothing and leaves the finger up.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "game/bot/LookJudge.h"
#include "game/bot/TrackPlanner.h"

namespace dd {
class Button;
class Input;
class SceneObject;
}  // namespace dd

namespace dd::game {

class DoneBtn;
class IdleMovement;
class Level;
class PlayerManager;
class UIManager;
class UnlockObject;

class BotPilot final : public WorldSystem {
 public:
  struct Settings {
    std::uint64_t seed = 1;
    bool careless = false;      // one tap to start, then hands off
    double claimChance = 0.5;   // claim the multiplied cash rather than decline it
    bool buyInIdle = true;      // buy an affordable unlock zone in the idle scene
  };
  // What the pilot saw of the level in the load of the main scene now running.
  struct LevelNotes {
    bool started = false;        // the run began
    bool judged = false;         // the comparison view was shown
    bool failed = false;         // the level-fail panel came up
    bool claimed = false;        // the claim button was pressed with an advert ready
    int multiplier = 1;
    bool offerSeen = false, offerFixed = false;
    std::string offerTitle;  // what the offer said was wrong
    std::string faults;      // what the bot saw wrong with the look then
    float scoreBeforeFix = 0.0f;
    int ramps = 0;
    float playerScore = 0.0f, aiScore = 0.0f;
  };
  enum class Stage { Off, Loading, MainMenu, Preview, Start, Running, Ending, Offer, Customisation, Complete, Fail, Idle };

  // The world's pilot; made (switched off) the first time it is asked for.
  static BotPilot& Install(World& world);

  explicit BotPilot(World& world);

  void Configure(const Settings& settings);
  void SetEnabled(bool on);
  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] const LevelNotes& notes() const { return notes_; }
  [[nodiscard]] Stage stage() const { return stage_; }
  [[nodiscard]] static const char* StageName(Stage stage);
  // The main menu of a level is up and its play button ready to press.
  [[nodiscard]] bool AtMainMenu() const;
  [[nodiscard]] const TrackPlanner& planner() const { return planner_; }
  [[nodiscard]] TrackPlanner& planner() { return planner_; }

  void OnInput() override;

 private:
  // ---- what the scene offers, found once per load ----
  void Survey();
  [[nodiscard]] Button* Ready(const Ref<Button>& b) const;
  [[nodiscard]] Button* FirstReady(const std::vector<Ref<Button>>& list) const;
  bool Press(Button* b);

  // ---- the main scene ----
  void MainScene();
  bool Popups();
  void Run(PlayerManager& player);
  void Steer(PlayerManager& player);
  void Offer(UIManager& ui);
  void Customisation();
  void Multiplier(UIManager& ui);
  // Brings the judge up to the look of this frame's level and player.
  void ReadLook();

  // ---- the idle scene ----
  void IdleScene();
  [[nodiscard]] UnlockObject* AffordableZone() const;

  // ---- the finger ----
  void Enter(Stage s);
  [[nodiscard]] double InStage() const;
  [[nodiscard]] Vec2 Screen() const;
  void Queue(PointerPhase phase, Vec2 at);
  void FingerDown(Vec2 at);
  void FingerUp();
  void Drag(float dx);
  void Joystick(Vec2 axes);

  World& world_;
  Input* input_ = nullptr;
  Settings settings_;
  Random random_;
  bool enabled_ = false;
  Stage stage_ = Stage::Off;
  double stageSince_ = 0.0;
  double now_ = 0.0;
  int surveyedLoad_ = -1;

  // Buttons by what they do.
  std::vector<Ref<Button>> play_, retry_, claim_, decline_, fix_, skip_, reviewHide_, internetRetry_,
      leaveIdle_, closers_;
  Ref<DoneBtn> done_;
  std::vector<Ref<UnlockObject>> zones_;
  Ref<IdleMovement> walker_;

  LookJudge judge_;
  // This frame's level and player, for the judge.
  const Level* lookLevel_ = nullptr;
  PlayerManager* lookPlayer_ = nullptr;
  TrackPlanner planner_;
  LevelNotes notes_;

  // The finger, in screen pixels from the bottom-left corner.
  bool fingerDown_ = false;
  bool tapPending_ = false;
  Vec2 pointer_{0.0f, 0.0f};
  double pressedAt_ = 0.0;
  bool joystickHeld_ = false;

  // Panel decisions, made once per showing.
  double lastPress_ = -1.0;
  bool offerDecided_ = false, offerFix_ = false;
  int offerTries_ = 0;
  Ref<SceneObject> list_;
  double listSince_ = 0.0;
  bool listPicked_ = false;
  bool claimDecided_ = false, claimWanted_ = false;
  int claimTries_ = 0;
  double panelSince_ = 0.0;
  // Idle: the zone being bought, and when the walk began.
  Ref<UnlockObject> zone_;
  bool idleShopped_ = false;
  double walkSince_ = 0.0, standSince_ = -1.0;
};

}  // namespace dd::game
