/*
 * Moves the rival along the level's path with one tween per point, each completion starting the
 * next. Init must come before StartAINav, as it copies the path and readies the runner whose speed
 * and height the tweens read.
 */
#include "game/runner/AiManager.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"

namespace dd::game {

void AiManager::Fields(FieldVisitor& f) {
  f("Manager", Manager);
  f("AINavPoints", AINavPoints);
}

void AiManager::Init() {
  const Level& level = *GameManager::Instance->Levels->CurrentLevel;
  if (!level.HasAI) return;
  Manager->Init();
  // The runner's own Init clears this mark and turns steering and camera following on, so all
  // three are set after it.
  Manager->_IsAI = true;
  PlayerMovement& movement = *Manager->MovementManager;
  movement.CanCameraFollow = false;
  movement.CanMoveHorizontal = false;
  AINavPoints = level.AINavPoints;
  Manager->SetAnimationState(AnimationState::HasAI, level.HasAI);
}

void AiManager::StartAINav() {
  // The path tweens move the rival for the whole run; its own per-frame movement stays off.
  Manager->MovementManager->TempStop = true;
  MovePlayer(0);
}

void AiManager::MovePlayer(int waypointIndex) {
  // Ends the chain: with three points the call for index 3 returns here, as does index 0 on an
  // empty path.
  if (waypointIndex < 0 || waypointIndex >= static_cast<int>(AINavPoints.size())) return;
  const Ref<SceneObject>& point = AINavPoints[static_cast<std::size_t>(waypointIndex)];
  if (!point) {
    LogWarn("AiManager '{}': path point {} of level '{}' is missing; the rival stops there",
            gameObject().Path(), waypointIndex,
            GameManager::Instance->Levels->CurrentLevel->gameObject().name);
    return;
  }
  Transform& root = transform();
  const Vec3 p = point->transform().position();
  const PlayerMovement& movement = *Manager->MovementManager;
  // Read once per point, so a change of speed takes effect from the next point on.
  const float speed = movement.ForwordSpeed * movement.MoveBehavior.Evaluate(1.0f);
  Tweens(world())
      .Move(root, {p.x, root.position().y, p.z}, speed)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .SetLink(*this)
      .OnUpdate([this] {
        // The runner's own Move is halted along the path, so its height is written here, over the
        // fixed y the tween aims for.
        Transform& t = transform();
        const Vec3 local = t.localPosition();
        t.SetLocalPosition({local.x, Manager->MovementManager->desireHight, local.z});
      })
      .OnComplete([this, waypointIndex] { MovePlayer(waypointIndex + 1); });
}

}  // namespace dd::game
