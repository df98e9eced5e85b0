/*
 * Brings the runners from the finish onto the judging stage and, on a win, plays the winner's
 * sequence up to level completion or the customisation panel. Init binds the current level's
 * characters and cameras and clears the arrival flags, so it has to run before an arrival is
 * reported. A rival that arrives early has its move parked in onReached, and the player's arrival
 * releases it. EndingSequence is a coroutine timed by Until against one running mark, while tweens
 * carry out the motion alongside it. Callbacks given to those tweens hold Ref handles and test
 * them first, since the objects may be gone by then.
 */
#include "game/ending/EndingManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/content/ComponentValidators.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/CustomizationManager.h"
#include "game/interface/UIManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"
#include "game/track/DollBox.h"
#include "game/track/DollChecker.h"
#include "game/track/DollHouse.h"

namespace dd::game {

namespace {

// The chain is dereferenced unchecked: the game manager, its Levels and a current level must exist
// before anything here asks for the level.
Level& CurrentLevel() { return *GameManager::Instance->Levels->CurrentLevel; }

// With its delay a jump lands 0.6 + 1.0 = 1.6 s after it is ordered. The turn then waits 0.5 s and
// takes 0.5 s, so the runner is in its final pose on the stage after 2.6 s.
constexpr float kJumpPower = 3.0f;
constexpr float kJumpTime = 1.0f;
constexpr float kJumpDelay = 0.6f;
constexpr float kTurnTime = 0.5f;
constexpr float kTurnDelay = 0.5f;

}  // namespace

// onReached is a function and is not listed here; Init empties it instead.
void EndingManager::Fields(FieldVisitor& f) {
  f("JudgePoint_Player", JudgePoint_Player);
  f("JudgePoint_AI", JudgePoint_AI);
  f("JudgePoint_SinglePlayer", JudgePoint_SinglePlayer);
  f("WinningPoint", WinningPoint);
  f("EndingCam_SP", EndingCam_SP);
  f("EndingCam_MP", EndingCam_MP);
  f("WinningCam", WinningCam);
  f("DollBox", DollBox);
  f("DollHouse", DollHouse);
  f("ConfettiFX", ConfettiFX);
  f("Items_JudgePoints", Items_JudgePoints);
  f("Items_WinningPoints", Items_WinningPoints);
  f("DollChecker", DollChecker);
  f("isPlayerReached", isPlayerReached);
  f("isAIReached", isAIReached);
  f("IsItemLevel", IsItemLevel);
  f("SavingSlot", SavingSlot);
  f("CharacterIndex", CharacterIndex);
  f("CheckForJewel", CheckForJewel);
  f("gameManager", gameManager);
  f("player", player);
  f("ai", ai);
  f("point", point);
}

bool EndingManager::HasAI() const { return CurrentLevel().HasAI; }

float EndingManager::PlayerHeight() const { return player->MovementManager->desireHight; }

bool EndingManager::IsCustomizationAvailable() {
  const GameManager* gm = GameManager::Instance;
  if (!gm || !gm->UI || !gm->UI->CustomizationPanel) return false;
  return gm->UI->CustomizationPanel->GetComponent<CustomizationManager>() != nullptr;
}

void EndingManager::Init() {
  GameManager& gm = *GameManager::Instance;
  gameManager = &gm;
  player = gm.Player;
  ai = gm.AI;
  // The choice reads the current level's rival flag, so the level must already be current when
  // Init runs. The switches of view later go through the game manager's JudgeCam and WinCam, not
  // through these fields.
  gm.JudgeCam = HasAI() ? EndingCam_MP : EndingCam_SP;
  gm.WinCam = WinningCam;
  CheckForJewel = false;
  isPlayerReached = false;
  isAIReached = false;
  onReached = nullptr;
  ConfettiFX->SetActive(false);
  DollBox->SetupCharacters();
  if (!DollChecker)
    LogWarn("EndingManager '{}': DollChecker is not set; the doll is approved on arrival",
            gameObject().Path());
}

// ---- arrival --------------------------------------------------------------------------------

void EndingManager::EndingReached(bool isAI) {
  // The rival needs no approval, and without a checker the player passes too. Returning here
  // leaves isPlayerReached false, so a rival that finishes while approval is pending is still held
  // back.
  if (!isAI && DollChecker && !DollChecker->IsDollApproved) {
    // Approval comes at once or after the fix offer; the arrival runs again from the top then.
    Ref<EndingManager> self(this);
    DollChecker->OnApprove = [self] {
      if (self) self->EndingReached(false);
    };
    return;
  }
  if (IsItemLevel) ItemsEnding();
  if (!isAI) {
    TransferPlayerToJudgePoint();
    if (isAIReached && onReached) {
      // Taken out first: the rival's move runs once.
      std::function<void()> move = std::move(onReached);
      // A moved-from std::function is left in an unspecified state, so it is emptied explicitly to
      // make the onReached test above fail from now on.
      onReached = nullptr;
      move();
    }
    gameManager->UI->EndingReached();
    return;
  }
  // The flag is set when the player's jump is ordered, not when it lands: a rival arriving 0.5 s
  // after the player sets off at once and lands 0.5 s behind.
  if (isPlayerReached) {
    TransferAiToJudgePoint();
  } else {
    isAIReached = true;
    onReached = [this] { TransferAiToJudgePoint(); };
  }
}

// Starts the jump tween and returns at once. The turn is ordered from the landing callback, so the
// two never overlap on the same transform. The view changes to the judging camera when the player
// lands, before the turn begins; the rival's landing leaves the cameras alone.
void EndingManager::JumpToStage(PlayerManager& runner, const Vec3& target) {
  runner.SwitchAnimation(AnimationsName::JumpToStage);
  const bool isPlayer = !runner._IsAI;
  Ref<PlayerManager> who(&runner);
  Ref<EndingManager> self(this);
  Tweens(world())
      .Jump(runner.transform(), target, kJumpPower, 1, kJumpTime)
      .SetEase(Ease::Linear)
      .SetDelay(kJumpDelay)
      .OnComplete([self, who, isPlayer] {
        if (!self || !who) return;
        Tweens(self->world())
            .RotateLocal(who->transform(), Vec3{0, 180, 0}, kTurnTime)
            .SetEase(Ease::Linear)
            .SetDelay(kTurnDelay);
        if (!isPlayer) return;
        GameManager& gm = *self->gameManager;
        gm.FollowCam->SetActive(false);
        gm.JudgeCam->SetActive(true);
      });
}

void EndingManager::TransferPlayerToJudgePoint() {
  // On a level without a rival the field itself is overwritten, so later reads of
  // JudgePoint_Player give the single-player spot as well.
  if (!HasAI()) JudgePoint_Player = JudgePoint_SinglePlayer;
  isPlayerReached = true;
  Vec3 target = JudgePoint_Player->transform().position();
  const float h = PlayerHeight();
  // Baby levels lower the target where the others raise it, and by a third when the left leg is
  // not normal. With an offset of 0.6 a baby goes down 0.6 or 0.2, and any other type goes up 0.6.
  if (CurrentLevel().LevelPlayerType == PlayerType::Baby)
    target.y -= player->BodyManager->_Left_Leg.IsNormal ? h : h / 3.0f;
  else
    target.y += h;
  player->BodyManager->transform().SetLocalEulerAngles({0, 0, 0});
  JumpToStage(*player, target);
}

void EndingManager::TransferAiToJudgePoint() {
  PlayerManager& rival = *ai->Manager;
  // The rival is raised by its own leg offset, not the player's, and has no separate case for baby
  // levels.
  const Vec3 target =
      JudgePoint_AI->transform().position() + Vec3{0, rival.MovementManager->desireHight, 0};
  JumpToStage(rival, target);
}

// ---- item levels ------------------------------------------------------------------------------

void EndingManager::ItemsEnding() {
  player->SetAnimationState(AnimationState::HasItems, false);
  if (!player->Refs || !player->Refs->Cart) {
    LogWarn("EndingManager '{}': IsItemLevel is set but the player's model has no Cart",
            gameObject().Path());
    return;
  }
  CartLine& cart = *player->Refs->Cart;
  // At most the first three items are used. A shorter cart draws the warning below, but the items
  // it does hold still fly.
  const std::size_t count = std::min<std::size_t>(3, cart.CollectedItems.size());
  if (count < 3)
    LogWarn("EndingManager '{}': the cart holds {} items where the stage has three stands",
            gameObject().Path(), cart.CollectedItems.size());
  TweenSystem& tweens = Tweens(world());
  for (std::size_t j = 0; j < count; ++j) {
    SceneObject* item = cart.CollectedItems[j].get();
    // The stand follows the item's number, not its place in the cart: if CollectedItemsIndex[0] is
    // 2, the first item goes to Items_JudgePoints[2]. A missing number becomes -1 and ends in the
    // warning below.
    const int k = j < cart.CollectedItemsIndex.size() ? cart.CollectedItemsIndex[j] : -1;
    if (!item) continue;
    // Taken out of the cart before the cart's object is deactivated at the end, so that hiding the
    // cart does not hide the item. This comes before the stand check, so an item without a stand
    // also stays on show.
    item->transform().SetParent(&transform(), true);
    if (k < 0 || k >= static_cast<int>(Items_JudgePoints.size()) || !Items_JudgePoints[k]) {
      LogWarn("EndingManager '{}': Items_JudgePoints has no stand for item {}", gameObject().Path(),
              k);
      continue;
    }
    const Transform& stand = Items_JudgePoints[k]->transform();
    // Jump, scale and rotation share one delay and length, which are also those of the runner's
    // jump, so the item reaches its stand's place, size and angle at the same moment.
    tweens.Jump(item->transform(), stand.position(), kJumpPower, 1, kJumpTime)
        .SetEase(Ease::Linear)
        .SetDelay(kJumpDelay);
    tweens.Scale(item->transform(), stand.localScale(), kJumpTime)
        .SetEase(Ease::Linear)
        .SetDelay(kJumpDelay);
    tweens.Rotate(item->transform(), stand.rotation(), kJumpTime)
        .SetEase(Ease::Linear)
        .SetDelay(kJumpDelay);
  }
  cart.gameObject().SetActive(false);
}

void EndingManager::TransferItemsToWinningPoint() {
  if (!IsItemLevel || !player->Refs || !player->Refs->Cart) return;
  CartLine& cart = *player->Refs->Cart;
  const std::size_t count = std::min<std::size_t>(3, cart.CollectedItems.size());
  TweenSystem& tweens = Tweens(world());
  for (std::size_t j = 0; j < count; ++j) {
    SceneObject* item = cart.CollectedItems[j].get();
    const int k = j < cart.CollectedItemsIndex.size() ? cart.CollectedItemsIndex[j] : -1;
    if (!item) continue;
    // Under the doll box the items follow whatever the box does from here on; one without a stand
    // is attached too, but gets no move.
    item->transform().SetParent(&DollBox->transform(), true);
    if (k < 0 || k >= static_cast<int>(Items_WinningPoints.size()) || !Items_WinningPoints[k]) {
      LogWarn("EndingManager '{}': Items_WinningPoints has no stand for item {}",
              gameObject().Path(), k);
      continue;
    }
    const Transform& stand = Items_WinningPoints[k]->transform();
    // There is no scale tween here: the item keeps the size it took from its judging stand.
    tweens.Move(item->transform(), stand.position(), 1.0f).SetEase(Ease::Linear);
    tweens.Rotate(item->transform(), stand.rotation(), 1.0f).SetEase(Ease::Linear);
  }
}

// ---- the winner's sequence --------------------------------------------------------------------

Wait EndingManager::Until(double& mark, double seconds) const {
  // With mark at 10.0, Until(mark, 2.0) sets it to 12.0 and, at clock 10.02, waits 1.98 s. If the
  // sequence wakes at 12.03, a following 0.5 aims at 12.5 and waits 0.47 s. The subtraction is
  // done in double before narrowing, so a large clock value costs no precision.
  mark += seconds;
  return Wait{static_cast<float>(mark - time().time)};
}

void EndingManager::ShowWinningView() {
  gameManager->JudgeCam->SetActive(false);
  gameManager->WinCam->SetActive(true);
  ConfettiFX->SetActive(true);
}

Sequence EndingManager::EndingSequence() {
  // This reference is used after several co_awaits, so the level object must outlive the running
  // sequence.
  const Level& level = CurrentLevel();
  TweenSystem& tweens = Tweens(world());
  Transform& body = player->transform();
  double mark = time().time;

  // 1. The kick (rival levels only).
  if (level.HasAI) {
    PlayerManager& rival = *ai->Manager;
    player->SwitchAnimation(AnimationsName::KickAI);
    rival.SwitchAnimation(AnimationsName::Fall);
    body.SetLocalEulerAngles({0, -90, 0});
    rival.transform().SetLocalEulerAngles({0, -270, 0});
    co_await Until(mark, 2.0);
  }
  co_await Until(mark, 0.5);

  // 2. The winner takes the centre of the stage.
  ConfettiFX->SetActive(true);
  tweens.RotateLocal(body, Vec3{0, -180, 0}, 1.0f).SetEase(Ease::Linear);
  tweens
      .Move(body, JudgePoint_SinglePlayer->transform().position() + Vec3{0, PlayerHeight(), 0},
            1.0f)
      .SetEase(Ease::Linear);
  player->SwitchAnimation(AnimationsName::Winner);
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::Win, 1.0f);
  // Saved before the jewellery panel can open, so this call records the outfit as it was judged.
  if (level.IsSaveData) player->WearableManager->SaveWornItems(SavingSlot);
  co_await Until(mark, 4.35);

  // 3. Jewellery, picked in the winner's pose.
  if (GameData::EnableJeweleryCustom() && level.LevelPlayerType == PlayerType::Girl &&
      IsCustomizationAvailable()) {
    gameManager->UI->SwitchPanel(Panel::Customization);
    // Must be set before the wait below, whose condition would otherwise hold at once. The wait
    // has no time limit: the sequence stays here until the flag is cleared.
    CheckForJewel = true;
    player->_Anim->SetTrigger("StandPose");
    co_await WaitUntil{[this] { return !CheckForJewel; }};
    // The panel may stay open for any length of time. Without restarting the mark, 20 s spent
    // there would put the next target far in the past and the 2.15 s step would have no time left.
    mark = time().time;
    player->SwitchAnimation(AnimationsName::BackFlip);
  }

  // 4. Back flip to the winning spot; the doll is packed.
  player->SwitchAnimation(AnimationsName::BackFlip);
  ai->Manager->gameObject().SetActive(false);
  TransferItemsToWinningPoint();
  DollBox->PackDoll(*player);
  ShowWinningView();
  Ref<EndingManager> self(this);
  // The move runs from 0.15 s to 1.15 s, leaving a full second at the winning spot before the 2.15
  // s wait ends.
  tweens.Move(body, WinningPoint->transform().position() + Vec3{0, PlayerHeight(), 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.15f)
      .OnStart([self] {
        if (self) self->ShowWinningView();
      });
  // The smell follows the doll into the next level.
  if (player->IsDirty) GameData::WriteInt(EnumName(level.LevelPlayerType) + "_Smelly", 1);
  co_await Until(mark, 2.15);

  // 5. Poses and doll-box skins, or the level is complete.
  if ((GameData::EnableDollBoxCustom() || GameData::EnablePoseCustom()) &&
      IsCustomizationAvailable())
    gameManager->UI->SwitchPanel(Panel::Customization);
  else
    gameManager->LevelComplete();
  co_await Until(mark, 1.0);

  // 6.
  ConfettiFX->SetActive(false);
}

void EndingManager::TransferToWinningPoint() { StartSequence(EndingSequence()); }

void EndingManager::PlayerBackFlips() {
  // Kept in a member because the second half of the vertical move reads it from a callback, after
  // this method has returned.
  point = DollHouse->ActiveCharacter->transform().position();
  player->SwitchAnimation(AnimationsName::BackFlip);
  Transform& body = player->transform();
  TweenSystem& tweens = Tweens(world());
  tweens.MoveX(body, point.x, 1.5f).SetEase(Ease::Linear).SetDelay(0.15f);
  Ref<EndingManager> self(this);
  // The height goes in two parts while x and z move straight: with point.y at 1 the body rises to
  // 3 in 0.75 s, then drops to 1 plus the leg offset in 0.5 s. Replacing the pair with one move
  // would lose the arc.
  tweens.MoveY(body, point.y + 2.0f, 0.75f)
      .SetEase(Ease::Linear)
      .SetDelay(0.15f)
      .OnComplete([self] {
        if (!self) return;
        Tweens(self->world())
            .MoveY(self->player->transform(), self->point.y + self->PlayerHeight(), 0.5f)
            .SetEase(Ease::Linear)
            .SetDelay(0.15f);
      });
  tweens.MoveZ(body, point.z, 1.5f).SetEase(Ease::Linear).SetDelay(0.15f);
  // Two back flips about the doll's own axis.
  tweens.RotateLocal(body, Vec3{-360, 0, 0}, 0.5f, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetDelay(0.2f)
      .SetLoops(2, LoopType::Restart);
  DelayedCall(
      [this] {
        if (player && player->_Anim) player->_Anim->SetBool("AllowFlip", true);
      },
      0.75f);
}

// ---- content ------------------------------------------------------------------------------------

void EndingManager::Validate(Component& component, ValidatorReport& report) {
  // The cast is unchecked, so this must be registered for EndingManager components alone.
  const auto& e = static_cast<EndingManager&>(component);
  const std::pair<const char*, bool> required[] = {
      {"JudgePoint_Player", e.JudgePoint_Player.IsSet()},
      {"JudgePoint_AI", e.JudgePoint_AI.IsSet()},
      {"JudgePoint_SinglePlayer", e.JudgePoint_SinglePlayer.IsSet()},
      {"WinningPoint", e.WinningPoint.IsSet()},
      {"EndingCam_SP", e.EndingCam_SP.IsSet()},
      {"EndingCam_MP", e.EndingCam_MP.IsSet()},
      {"WinningCam", e.WinningCam.IsSet()},
      {"ConfettiFX", e.ConfettiFX.IsSet()},
      {"DollBox", e.DollBox.IsSet()},
  };
  // Each unset field gets its own error, so one run lists them all. DollChecker is left out
  // because an arrival copes without it.
  for (const auto& [field, set] : required)
    if (!set) report.Error(field, "is not set; the ending cannot play without it");
  // Only an empty list is an error. A list with gaps passes here and is warned about when an item
  // needs the missing stand.
  if (e.IsItemLevel && e.Items_JudgePoints.empty())
    report.Error("Items_JudgePoints", "is empty on an item level");
  if (e.IsItemLevel && e.Items_WinningPoints.empty())
    report.Error("Items_WinningPoints", "is empty on an item level");
}

}  // namespace dd::game
