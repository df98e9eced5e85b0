#include "game/bot/BotPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/ComparisonManager.h"
#include "game/idle/IdleManager.h"
#include "game/idle/IdleMovement.h"
#include "game/idle/UnlockObject.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CustomizationManager.h"
#include "game/interface/DollBoxOption.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/DoneBtn.h"
#include "game/interface/ItemListUpdate.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/ScreenSize.h"

namespace dd::game {

namespace {
// A player's pace: a moment to look at a panel before pressing, and not two presses a frame.
constexpr double kLookTime = 0.6;
constexpr double kPressGap = 0.25;
// The sideways speed the finger asks for at most, in track units a second.
constexpr float kMaxSideSpeed = 10.0f;
constexpr float kLead = 0.7f;
// The finger is put down again at the middle before it would leave the screen.
constexpr float kEdge = 0.12f;
// Where the finger goes down: the middle of the play area, clear of the buttons.
constexpr Vec2 kTouchPoint{0.5f, 0.4f};
// Idle: close enough to a zone's middle to stand still, and how long to try at most.
constexpr float kZoneReach = 0.3f;
constexpr double kWalkLimit = 15.0;
constexpr double kIdleLimit = 40.0;

bool Shown(const SceneObject& o) { return o.activeInHierarchy(); }

// Scaled in: the button and every parent up to its canvas at (nearly) full size, so that a
// finger could hit it.
bool FullSize(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (p->GetComponent<Canvas>()) return true;
    const Vec3 s = p->transform().localScale();
    if (s.x < 0.9f || s.y < 0.9f) return false;
  }
  return true;
}

bool Has(const HandlerList& list, const char* handler) {
  for (const HandlerEntry& h : list.entries) {
    const auto dot = h.name.find('.');
    const std::string_view bare = dot == std::string::npos ? std::string_view(h.name) : std::string_view(h.name).substr(dot + 1);
    if (h.name == handler || bare == handler) return true;
  }
  return false;
}
}  // namespace

BotPilot& BotPilot::Install(World& world) {
  if (BotPilot* p = world.GetSystem<BotPilot>()) return *p;
  return world.AddSystem<BotPilot>(world);
}

BotPilot::BotPilot(World& world) : world_(world), random_(1) {}

void BotPilot::Configure(const Settings& settings) {
  settings_ = settings;
  random_.Seed(settings.seed);
}

void BotPilot::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on) {
    FingerUp();
    Joystick({0.0f, 0.0f});
    stage_ = Stage::Off;
  } else {
    surveyedLoad_ = -1;  // look again at whatever is on screen
  }
}

const char* BotPilot::StageName(Stage s) {
  switch (s) {
    case Stage::Off: return "off";
    case Stage::Loading: return "loading";
    case Stage::MainMenu: return "main menu";
    case Stage::Preview: return "rival preview";
    case Stage::Start: return "touch to start";
    case Stage::Running: return "running";
    case Stage::Ending: return "ending";
    case Stage::Offer: return "doll-fix offer";
    case Stage::Customisation: return "customisation";
    case Stage::Complete: return "level complete";
    case Stage::Fail: return "level fail";
    case Stage::Idle: return "idle scene";
  }
  return "?";
}

// ---- what the scene offers --------------------------------------------------------------------

void BotPilot::Survey() {
  surveyedLoad_ = world_.scenes().loadCount();
  for (auto* list : {&play_, &retry_, &claim_, &decline_, &fix_, &skip_, &reviewHide_, &internetRetry_, &leaveIdle_, &closers_})
    list->clear();
  std::vector<Button*> buttons;
  world_.FindObjectsOfType<Button>(buttons, true);
  for (Button* b : buttons) {
    const HandlerList& h = b->onClick;
    if (Has(h, "BUTTON_Play")) play_.emplace_back(b);
    if (Has(h, "BUTTON_Retry")) retry_.emplace_back(b);
    if (Has(h, "BUTTON_MultipliedCash")) claim_.emplace_back(b);
    if (Has(h, "BUTTON_NoThanks")) decline_.emplace_back(b);
    if (Has(h, "DollFixOffer.BUTTON_Fix")) fix_.emplace_back(b);
    if (Has(h, "DollFixOffer.BUTTON_Skip")) skip_.emplace_back(b);
    if (Has(h, "ReviewPanel_Hide")) reviewHide_.emplace_back(b);
    if (Has(h, "Panel_RetryBtn")) internetRetry_.emplace_back(b);
    if (Has(h, "LoadMainScene")) leaveIdle_.emplace_back(b);
    if (Has(h, "PopupCloser.Close")) closers_.emplace_back(b);
  }
  done_ = world_.FindObjectOfType<DoneBtn>(true);
  zones_.clear();
  std::vector<UnlockObject*> zones;
  world_.FindObjectsOfType<UnlockObject>(zones, true);
  for (UnlockObject* z : zones) zones_.emplace_back(z);
  walker_ = world_.FindObjectOfType<IdleMovement>(true);

  planner_.Clear();
  notes_ = {};
  offerDecided_ = claimDecided_ = listPicked_ = idleShopped_ = false;
  offerTries_ = claimTries_ = 0;
  list_ = nullptr;
  zone_ = nullptr;
  standSince_ = -1.0;
  // The new scene's touch field starts with no finger on it.
  if (fingerDown_) FingerUp();
  Joystick({0.0f, 0.0f});
  Enter(Stage::Loading);
}

Button* BotPilot::Ready(const Ref<Button>& b) const {
  if (!b || !b->IsInteractable() || !Shown(b->gameObject()) || !FullSize(b->gameObject())) return nullptr;
  return b.get();
}

Button* BotPilot::FirstReady(const std::vector<Ref<Button>>& list) const {
  for (const Ref<Button>& b : list)
    if (Button* r = Ready(b)) return r;
  return nullptr;
}

bool BotPilot::Press(Button* b) {
  if (!b || now_ - lastPress_ < kPressGap) return false;
  lastPress_ = now_;
  b->Click();
  return true;
}

// ---- every frame ------------------------------------------------------------------------------

void BotPilot::OnInput() {
  if (!enabled_) return;
  if (!input_) input_ = world_.GetSystem<Input>();
  now_ = world_.time().time;
  if (tapPending_) {
    tapPending_ = false;
    FingerUp();
  }
  if (surveyedLoad_ != world_.scenes().loadCount()) Survey();
  switch (world_.scenes().activeSceneIndex()) {
    case 1: MainScene(); break;
    case 2: IdleScene(); break;
    default: Enter(Stage::Loading); break;
  }
}

void BotPilot::Enter(Stage s) {
  if (stage_ == s) return;
  stage_ = s;
  stageSince_ = now_;
}

double BotPilot::InStage() const { return now_ - stageSince_; }

bool BotPilot::AtMainMenu() const {
  if (world_.scenes().activeSceneIndex() != 1) return false;
  const GameManager* gm = GameManager::Instance;
  if (!gm || !gm->UI || !gm->UI->MainMenu || !Shown(*gm->UI->MainMenu)) return false;
  if (!gm->Levels || !gm->Levels->CurrentLevel || !gm->Player) return false;
  for (const Ref<Button>& b : play_)
    if (b && b->IsInteractable() && Shown(b->gameObject())) return true;
  return false;
}

// ---- the main scene ---------------------------------------------------------------------------

void BotPilot::MainScene() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->UI || !gm->Player || !gm->Levels || !gm->Levels->CurrentLevel) {
    Enter(Stage::Loading);
    return;
  }
  UIManager& ui = *gm->UI;
  PlayerManager& player = *gm->Player;
  Level& level = *gm->Levels->CurrentLevel;
  if (!planner_.scanned()) planner_.Scan(level, player);
  // The look is read where it is judged: few frames ask, and nothing before that in the frame
  // changes it.
  lookLevel_ = &level;
  lookPlayer_ = &player;
  notes_.ramps = planner_.rampsTaken();
  if (const ComparisonManager* c = ui._ComparsionUI.get()) {
    if (Shown(c->gameObject())) notes_.judged = true;
    notes_.playerScore = c->PlayerPercentage;
    notes_.aiScore = c->AIPercentage;
  }

  if (Popups()) return;
  if (ui.DollFixOfferPanel && Shown(ui.DollFixOfferPanel->gameObject())) return Offer(ui);
  // The level-complete panel comes up over a customisation panel that stays shown.
  if (ui.LevelCompletePanel && Shown(*ui.LevelCompletePanel)) return Multiplier(ui);
  if (ui.LevelFailPanel && Shown(*ui.LevelFailPanel)) {
    Enter(Stage::Fail);
    notes_.failed = true;
    if (InStage() > 2.0 * kLookTime) Press(FirstReady(retry_));
    return;
  }
  if (ui.CustomizationPanel && Shown(*ui.CustomizationPanel)) return Customisation();
  if (ui.MainMenu && Shown(*ui.MainMenu)) {
    Enter(Stage::MainMenu);
    if (fingerDown_) FingerUp();
    if (InStage() > kLookTime) Press(FirstReady(play_));
    return;
  }
  if (ui.Gameplay && Shown(*ui.Gameplay)) return Run(player);
  Enter(Stage::Ending);
  if (fingerDown_) FingerUp();
}

// Small windows over the panels: the review prompt, the lost connection, closable popups.
bool BotPilot::Popups() {
  if (Button* b = FirstReady(internetRetry_)) {
    if (now_ - lastPress_ > 3.0) Press(b);
    return true;
  }
  for (const auto* list : {&reviewHide_, &closers_})
    if (Button* b = FirstReady(*list)) {
      if (now_ - lastPress_ > kLookTime) Press(b);
      return true;
    }
  return false;
}

void BotPilot::Run(PlayerManager& player) {
  if (player._AllowInput && !player._IsMoving) {
    if (!FixedTouchField::AllowTouch) {
      Enter(Stage::Preview);
      return;
    }
    Enter(Stage::Start);
    if (!fingerDown_ && InStage() > kLookTime) {
      FingerDown(Screen() * kTouchPoint);
      // A careless player taps and lets the runner go.
      tapPending_ = settings_.careless;
    } else if (fingerDown_ && InStage() > kLookTime + 1.0) {
      // The press went nowhere (a popup over the touch field took it): lift and press again.
      FingerUp();
      stageSince_ = now_;
    }
    return;
  }
  if (!player._IsMoving) {
    Enter(Stage::Ending);
    if (fingerDown_) FingerUp();
    return;
  }
  Enter(Stage::Running);
  notes_.started = true;
  if (settings_.careless) return;
  Steer(player);
}

void BotPilot::Steer(PlayerManager& player) {
  PlayerMovement* m = player.MovementManager.get();
  if (!m) return;
  if (!fingerDown_) {
    FingerDown(Screen() * kTouchPoint);
    return;
  }
  // A press the field missed (an overlay was over it) is made again.
  if (!FixedTouchField::Pressed) {
    if (now_ - pressedAt_ > 0.1) FingerDown(Screen() * kTouchPoint);
    return;
  }
  if (m->TempStop || !m->CanMoveHorizontal) return;  // halted or carried: the finger rests
  ReadLook();
  if (!planner_.Plan(judge_)) return;

  const float x = player.transform().position().x;
  // Aim to be at the point ahead a little before the path gets there: the runner then keeps up
  // with a path that turns as fast as the planner lets it.
  const float seconds = std::max(0.08f, kLead * planner_.targetSeconds());
  const float side = std::clamp((planner_.targetX() - x) / seconds, -kMaxSideSpeed, kMaxSideSpeed);
  // The runner's sideways target is step * (drag / width) * TurnSpeed * 70 a physics step; the
  // finger moves evenly, so each step sees its share of the frame's movement.
  const Time& t = world_.time();
  const float step = t.fixedDeltaTime > 0.0f ? t.fixedDeltaTime : 0.02f;
  const float turn = static_cast<float>(std::max(1, m->TurnSpeed));
  const float perStep = side / (step * turn * 70.0f) * Screen().x;
  Drag(perStep * t.deltaTime / step);
}

void BotPilot::ReadLook() { judge_.Read(*lookLevel_, *lookPlayer_); }

void BotPilot::Offer(UIManager& ui) {
  Enter(Stage::Offer);
  notes_.offerSeen = true;
  if (fingerDown_) FingerUp();
  if (InStage() < 2.0 * kLookTime) return;  // the popup scales in
  DollFixOffer& offer = *ui.DollFixOfferPanel;
  if (!offerDecided_) {
    offerDecided_ = true;
    ReadLook();
    if (offer.PopupTitleText) notes_.offerTitle = offer.PopupTitleText->text;
    notes_.faults = judge_.Faults();
    notes_.scoreBeforeFix = judge_.ScoreNow();
    // A full fix dresses the doll in the reference look and mends the body; it is worth an
    // advert unless the look scores better as it is (a skin colour the fix would wash off).
    // A careless player waves the offer away: what it measures is what the track alone gives.
    offerFix_ = !settings_.careless &&
                (offer.FixAllDoll ? judge_.ScoreAfterFix() >= judge_.ScoreNow() : judge_.troubled());
  }
  const bool advert = AdsManager::Instance && AdsManager::Instance->HasRewarded();
  if (offerFix_ && offerTries_ < 2 && advert) {
    if (now_ - lastPress_ > 4.0 && Press(FirstReady(fix_))) {
      ++offerTries_;
      notes_.offerFixed = true;
    }
    return;
  }
  if (offerFix_ && offerTries_ > 0 && now_ - lastPress_ < 4.0) return;  // the advert is on
  if (offerFix_ && offerTries_ == 0 && InStage() < 5.0) return;  // an advert may still load
  if (Press(FirstReady(skip_))) notes_.offerFixed = false;
}

void BotPilot::Customisation() {
  Enter(Stage::Customisation);
  CustomizationManager* cm = CustomizationManager::Instance;
  if (!cm) return;
  SceneObject* list = nullptr;
  for (const Ref<SceneObject>* l : {&cm->JewelerySkinPanel, &cm->FaceSkinPanel, &cm->DollBoxSkinPanel})
    if (*l && Shown(**l)) list = l->get();
  if (list != list_.get()) {
    list_ = list;
    listSince_ = now_;
    listPicked_ = false;
  }
  if (list && !listPicked_ && now_ - listSince_ > kLookTime) {
    listPicked_ = true;
    // Now and then the player tries an option: a free or owned one, one bought with cash it can
    // spare, or one unlocked by an advert.
    if (const ItemListUpdate* options = list->GetComponentInChildren<ItemListUpdate>(false);
        options && !options->AllBtns.empty() && random_.Value() < 0.6f) {
      const int pick = random_.Range(0, static_cast<int>(options->AllBtns.size()));
      if (DollBoxOption* o = options->AllBtns[static_cast<std::size_t>(pick)].get(); o && o->Btn) {
        bool take = o->IsUnlocked() || o->CurrentBtnType == DollBoxOption::BtnType::Free;
        if (!take && o->CurrentBtnType == DollBoxOption::BtnType::OnCash)
          take = GameData::Coins() >= 2 * o->Price && random_.Value() < 0.5f;
        if (!take && o->CurrentBtnType == DollBoxOption::BtnType::OnReward)
          take = AdsManager::Instance && AdsManager::Instance->HasRewarded() && random_.Value() < 0.3f;
        if (take) Press(Ready(o->Btn));
      }
    }
    return;
  }
  if (now_ - listSince_ < 3.0 * kLookTime) return;  // let the choice play out
  if (done_ && done_->Btn) Press(Ready(done_->Btn));
}

void BotPilot::Multiplier(UIManager& ui) {
  Enter(Stage::Complete);
  CashMultiplier* cash = ui.CashMultiplier.get();
  if (!cash || cash->BurstStarted()) return;  // the coins fly, then the next scene loads
  if (!claimDecided_) {
    claimDecided_ = true;
    claimWanted_ = random_.Value() < static_cast<float>(settings_.claimChance);
    panelSince_ = now_;
  }
  const double shown = now_ - panelSince_;
  if (claimWanted_) {
    const bool advert = AdsManager::Instance && AdsManager::Instance->HasRewarded();
    // A good player waits for the arrow to swing into the x5 band.
    if (advert && cash->MultiplierValue == 5 && now_ - lastPress_ > 3.0) {
      if (Press(FirstReady(claim_))) {
        ++claimTries_;
        notes_.claimed = true;
        notes_.multiplier = cash->MultiplierValue;
      }
    }
    if (claimTries_ >= 3 || shown > 20.0 || (!advert && claimTries_ == 0 && shown > 8.0)) claimWanted_ = false;
    return;
  }
  if (now_ - lastPress_ < 3.0 && claimTries_ > 0) return;  // an advert is on
  if (Press(FirstReady(decline_))) {
    notes_.claimed = false;
    notes_.multiplier = 1;
  }
}

// ---- the idle scene ---------------------------------------------------------------------------

UnlockObject* BotPilot::AffordableZone() const {
  UnlockObject* best = nullptr;
  int bestCost = 0;
  for (const Ref<UnlockObject>& z : zones_) {
    if (!z || !Shown(z->gameObject()) || !z->useCashToUnlock) continue;
    const int cost = z->tempCost > 0 ? z->tempCost : z->unlockCost;
    if (cost > GameData::Coins()) continue;
    if (!best || cost < bestCost) {
      best = z.get();
      bestCost = cost;
    }
  }
  return best;
}

void BotPilot::IdleScene() {
  IdleManager* idle = IdleManager::Instance;
  if (!idle) return;
  Enter(Stage::Idle);
  if (!idle->isTutorialDisabled) {
    if (!fingerDown_ && InStage() > kLookTime) {
      FingerDown(Screen() * Vec2{0.5f, 0.75f});
      tapPending_ = true;
    }
    return;
  }
  if (settings_.buyInIdle && !idleShopped_ && walker_) {
    if (!zone_) {
      zone_ = AffordableZone();
      walkSince_ = now_;
      standSince_ = -1.0;
      if (!zone_) idleShopped_ = true;
    }
    if (zone_) {
      UnlockObject& zone = *zone_;
      const Vec3 at = walker_->transform().position();
      const Vec3 to = zone.transform().position();
      Vec3 d{to.x - at.x, 0.0f, to.z - at.z};
      const float dist = std::sqrt(d.x * d.x + d.z * d.z);
      const bool bought = !Shown(zone.gameObject());
      if (bought || now_ - walkSince_ > kWalkLimit + zone.deductionDuration + zone.stopTimeThreshold) {
        Joystick({0.0f, 0.0f});
        idleShopped_ = true;
      } else if (dist > kZoneReach && standSince_ < 0.0) {
        // The joystick's axes are the view's right and forward on the ground.
        Vec3 fwd{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
        if (walker_->MainCam) {
          const Transform& cam = walker_->MainCam->transform();
          fwd = cam.forward();
          right = cam.right();
        }
        fwd.y = right.y = 0.0f;
        d = d / dist;
        Joystick({right.x * d.x + right.z * d.z, fwd.x * d.x + fwd.z * d.z});
      } else {
        if (standSince_ < 0.0) standSince_ = now_;
        Joystick({0.0f, 0.0f});
      }
      return;
    }
  }
  Joystick({0.0f, 0.0f});
  if (idleShopped_ || !settings_.buyInIdle || InStage() > kIdleLimit) Press(FirstReady(leaveIdle_));
}

// ---- the finger -------------------------------------------------------------------------------

Vec2 BotPilot::Screen() const {
  const Vec2 s = ScreenSize(world_);
  return {s.x > 0.0f ? s.x : 1080.0f, s.y > 0.0f ? s.y : 1920.0f};
}

void BotPilot::Queue(PointerPhase phase, Vec2 at) {
  if (input_) input_->Queue(PointerEvent{phase, at.x, at.y, 0});
}

void BotPilot::FingerDown(Vec2 at) {
  pressedAt_ = now_;
  if (fingerDown_) Queue(PointerPhase::Up, pointer_);
  pointer_ = at;
  Queue(PointerPhase::Down, pointer_);
  fingerDown_ = true;
}

void BotPilot::FingerUp() {
  if (!fingerDown_) return;
  Queue(PointerPhase::Up, pointer_);
  fingerDown_ = false;
}

void BotPilot::Drag(float dx) {
  if (dx == 0.0f) return;
  const Vec2 screen = Screen();
  const float x = pointer_.x + dx;
  if (x < kEdge * screen.x || x > (1.0f - kEdge) * screen.x) {
    // Lift and put the finger down at the middle: the field measures from the new press.
    FingerDown(screen * kTouchPoint);
    return;
  }
  pointer_.x = x;
  Queue(PointerPhase::Move, pointer_);
}

void BotPilot::Joystick(Vec2 axes) {
  const bool held = axes.x != 0.0f || axes.y != 0.0f;
  if (!held && !joystickHeld_) return;
  joystickHeld_ = held;
  if (input_) input_->SetJoystickAxes(axes);
}

}  // namespace dd::game
