#pragma once
// A runner: the player's character, or with `_IsAI` the rival. It binds the character model the
// level asks for (girl, boy or baby), drives the model's animator, starts the run on the
// player's first touch, stops it at the finish line and hands over to the level's ending.
//
// States: waiting (after Init) -> running (first touch) -> stopped, for good in this scene load.
// Other parts halt and resume a running runner through its movement's TempStop in between.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/core/PlayerType.h"
#include "game/runner/AnimationState.h"
#include "game/runner/AnimationsName.h"

namespace dd {
class Animator;
class Collider;
class ParticleSystem;
}  // namespace dd

namespace dd::game {

class BodyManager;
class JeweleryManager;
class PlayerMovement;
class References;
class WearableManager;

class PlayerManager : public Component {
  DD_COMPONENT(PlayerManager)
 public:
  static constexpr float kSurfingSpeed = 23.0f;
  static constexpr float kSurfingLean = 25.0f;  // degrees the body turns on the board

  Ref<PlayerMovement> MovementManager;
  // The bound character model.
  Ref<References> Refs;
  Ref<Collider> PlayerCollider;
  // Taken from the bound model.
  Ref<dd::game::WearableManager> WearableManager;
  Ref<dd::game::BodyManager> BodyManager;
  Ref<Animator> _Anim;
  Ref<ParticleSystem> StinkyCloudsFX, StarFillFX, CloudBurstFX, Tears_Left, Tears_Right;
  // The three character models of this runner; any may be absent.
  Ref<References> Girl, Boy, Baby;
  bool IsDirty = false;
  Ref<SceneObject> SurfingBoard;
  // The jewellery choice of the customisation step.
  Ref<SceneObject> JeweleryCam;
  Ref<JeweleryManager> JewManager;
  // A touch may start the run.
  bool _AllowInput = false;
  bool _IsMoving = false;
  bool _IsAI = false;

  // The stored key whose presence makes a character of `type` start smelly ("Girl_Smelly").
  [[nodiscard]] static std::string SmellyKey(PlayerType type);

  void Fields(FieldVisitor& f) override;

  // Binds the model of the level's character, readies the movement and restores the smell,
  // fire and toilet paper the character carries over from earlier levels.
  void Init();
  void Update() override;

  void StartMoving();
  // Stops the run for good: touches no longer restart it.
  void StopMoving();
  // The runner's collider crossed the finish line.
  void ReachedFinishLine();

  void SwitchAnimation(AnimationsName animationName);
  void SetAnimationState(AnimationState state, bool value);
  // Fires the trigger "Pose_" + PoseIndex.
  void SetPose(int PoseIndex);
  // Dives through a paint pool: centred on it, the model sinks and comes back up, and the
  // clothes take `color` once, at the bottom.
  void MoveThroughPool(const Color& color, Transform& pool);
  // The board, the lean and the surfing speed on surfing levels; none of them elsewhere.
  void CheckForSurfingLevel();

 private:
  [[nodiscard]] bool SetupCharacter();
  void ShowEffect(const Ref<ParticleSystem>& fx, bool on);
};

}  // namespace dd::game
