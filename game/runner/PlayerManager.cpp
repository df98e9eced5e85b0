/*
 * Runs one character from set-up to the finish line. Init binds the level's model, resets the
 * flags and effects and applies the carried-over state; Update then waits for a touch, and
 * StartMoving releases the movement component or hands a rival to its path. ReachedFinishLine
 * stops the runner and passes control to the level's ending. The movement's TempStop and the flags
 * _AllowInput and _IsMoving together hold the runner's state.
 */
#include "game/runner/PlayerManager.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/JeweleryManager.h"
#include "game/appearance/WearableManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"

namespace dd::game {

namespace {
constexpr float kPoolCentreSeconds = 0.25f;
constexpr float kPoolDepth = -3.5f;
// The dive's speed is the run's forward speed over this.
constexpr float kPoolSpeedDivisor = 2.75f;

// Dereferences the whole chain unchecked, so the game manager and a current level must exist
// before a caller runs.
Level& CurrentLevel() { return *GameManager::Instance->Levels->CurrentLevel; }
}  // namespace

std::string PlayerManager::SmellyKey(PlayerType type) {
  return std::string(EnumName(type)) + "_Smelly";
}

void PlayerManager::Fields(FieldVisitor& f) {
  f("MovementManager", MovementManager);
  f("Refs", Refs);
  f("PlayerCollider", PlayerCollider);
  f("WearableManager", WearableManager);
  f("BodyManager", BodyManager);
  f("_Anim", _Anim);
  f("StinkyCloudsFX", StinkyCloudsFX);
  f("StarFillFX", StarFillFX);
  f("CloudBurstFX", CloudBurstFX);
  f("Tears_Left", Tears_Left);
  f("Tears_Right", Tears_Right);
  f("Girl", Girl);
  f("Boy", Boy);
  f("Baby", Baby);
  f("IsDirty", IsDirty);
  f("SurfingBoard", SurfingBoard);
  f("JeweleryCam", JeweleryCam);
  f("JewManager", JewManager);
  f("_AllowInput", _AllowInput);
  f("_IsMoving", _IsMoving);
  f("_IsAI", _IsAI);
}

void PlayerManager::Init() {
  // Leaving here skips the line that allows input, so on a fresh runner no touch can start the
  // run.
  if (!SetupCharacter()) return;
  Refs->Setup(*this);
  MovementManager->Init();
  _AllowInput = true;
  _IsMoving = false;
  _IsAI = false;

  ShowEffect(StinkyCloudsFX, false);
  ShowEffect(StarFillFX, false);
  ShowEffect(Tears_Left, false);
  ShowEffect(Tears_Right, false);

  // The smell a character brought home from an earlier level; only the key's presence counts.
  if (GameData::Store().HasKey(SmellyKey(CurrentLevel().LevelPlayerType))) {
    ShowEffect(StinkyCloudsFX, true);
    IsDirty = true;
    SetAnimationState(AnimationState::IsSmelly, true);
  }
  BodyManager->CheckForFire();
  BodyManager->CheckForToiletPaper();
  CheckForSurfingLevel();
}

bool PlayerManager::SetupCharacter() {
  // All models are hidden first, so a character left visible in the scene cannot show beside the
  // chosen one.
  for (const Ref<References>* model : {&Girl, &Boy, &Baby})
    if (*model) (*model)->gameObject().SetActive(false);
  const PlayerType type = CurrentLevel().LevelPlayerType;
  // Any type other than Boy or Baby falls to the Girl model.
  const Ref<References>& chosen = type == PlayerType::Boy    ? Boy
                                  : type == PlayerType::Baby ? Baby
                                                             : Girl;
  if (!chosen) {
    LogError("PlayerManager '{}': no {} model to bind (field '{}'); the runner stays halted",
             gameObject().Path(), EnumName(type), EnumName(type));
    return false;
  }
  chosen->gameObject().SetActive(true);
  Refs = chosen;
  // The jewellery choice dresses the doll that runs, not a model left hidden on this level.
  if (auto* jewellery = chosen->gameObject().GetComponentInChildren<JeweleryManager>(true))
    JewManager = jewellery;
  return true;
}

// Effects are optional: an unset one is skipped, so callers need no check.
void PlayerManager::ShowEffect(const Ref<ParticleSystem>& fx, bool on) {
  if (fx) fx->gameObject().SetActive(on);
}

void PlayerManager::CheckForSurfingLevel() {
  // Only a runner set up as the player gets here unmarked; the rival's own Init passes through
  // before it is marked, so it surfs too.
  if (_IsAI) return;
  if (CurrentLevel().LevelPlayType == LevelType::Surfing) {
    BodyManager->transform().SetLocalRotation(Euler(0.0f, kSurfingLean, 0.0f));
    SetAnimationState(AnimationState::IsSurfing, true);
    SurfingBoard->SetActive(true);
    // Only this branch sets a speed; on other levels the runner keeps the one it has.
    MovementManager->ForwordSpeed = kSurfingSpeed;
  } else {
    BodyManager->transform().SetLocalRotation(kQuatIdentity);
    SetAnimationState(AnimationState::IsSurfing, false);
    if (SurfingBoard) SurfingBoard->SetActive(false);
  }
}

void PlayerManager::Update() {
  // Pressed is shared by all runners, so one touch starts player and rival alike. _IsMoving keeps
  // a held finger from starting the run again every frame.
  if (FixedTouchField::Pressed && _AllowInput && !_IsMoving) StartMoving();
}

void PlayerManager::StartMoving() {
  // The rival starts on the same touch, so only the player's runner reports the start of the
  // level.
  if (!_IsAI) GameManager::Instance->LevelStart();
  MovementManager->TempStop = false;
  _IsMoving = true;
  SwitchAnimation(AnimationsName::Walk);
  // Has to follow the release of TempStop above: StartAINav sets it again so that the path tweens
  // alone move the rival.
  if (_IsAI) GameManager::Instance->AI->StartAINav();
}

void PlayerManager::StopMoving() {
  MovementManager->TempStop = true;
  // Without this, a finger still down would restart the run on the next Update, since _IsMoving is
  // cleared too.
  _AllowInput = false;
  _IsMoving = false;
  SwitchAnimation(AnimationsName::Idle);
}

void PlayerManager::ReachedFinishLine() {
  StopMoving();
  CurrentLevel().Ending->EndingReached(_IsAI);
}

void PlayerManager::SwitchAnimation(AnimationsName animationName) {
  // The trigger is looked up by the enum member's name, so renaming a member also changes which
  // animator parameter is fired.
  if (_Anim) _Anim->SetTrigger(EnumName(animationName));
}

void PlayerManager::SetAnimationState(AnimationState state, bool value) {
  if (_Anim) _Anim->SetBool(EnumName(state), value);
}

void PlayerManager::SetPose(int PoseIndex) {
  if (_Anim) _Anim->SetTrigger("Pose_" + std::to_string(PoseIndex));
}

void PlayerManager::MoveThroughPool(const Color& color, Transform& pool) {
  // Steering would otherwise keep shifting the runner sideways while the tween centres it on the
  // pool.
  MovementManager->CanMoveHorizontal = false;
  TweenSystem& tweens = Tweens(world());
  tweens.MoveX(transform(), pool.position().x, kPoolCentreSeconds).SetEase(Ease::Linear);
  // Each dive remembers on its own whether it has coloured the clothes yet.
  auto applied = std::make_shared<bool>(false);
  // The model sinks rather than the runner, whose own height Move rewrites each frame. At the
  // surfing speed of 23 the dive runs at about 8.4 units per second, so from height 0 the bottom
  // is reached after roughly 0.42 s.
  tweens.MoveLocalY(Refs->transform(), kPoolDepth, MovementManager->ForwordSpeed / kPoolSpeedDivisor)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .SetLink(*this)
      .OnStepComplete([this, applied, color] {
        // The two loops each report a completed step, at the bottom and back at the top; the flag
        // lets only the first one colour the clothes.
        if (*applied) return;
        *applied = true;  // the first loop ends at the bottom of the pool
        WearableManager->UpdateClothesColor(color);
      })
      .OnComplete([this] { MovementManager->CanMoveHorizontal = true; });
}

}  // namespace dd::game
