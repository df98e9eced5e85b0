#pragma once
// Plays an AnimatorController on the doll rig below its object. The game talks to it through
// named parameters (SetTrigger("Walk"), SetBool("IsSmelly", true), SetFloat("Speed", v)); a
// name the controller does not declare is ignored with one warning per animator and name, since
// the game sets parameters such as "LoserCry" on animators that may lack them.
//
// Once per frame, after the tweens and before AfterUpdate, the AnimatorSystem advances every
// enabled animator: it takes at most one transition (any-state transitions first, then those of
// the current state, each list in authored order), advances the states, blends and writes the
// bones, then fires the animation events the current state passed. A trigger stays set until a
// transition consumes it, except that a trigger whose any-state transition points at the state
// already playing is consumed without effect ("be walking" while walking), so it cannot linger
// and cut a later one-shot short.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorBinding.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/Component.h"

namespace dd {

class AnimatorSystem;

DD_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)

class Animator : public Component {
  DD_COMPONENT(Animator)
 public:
  Asset<AnimatorController> Controller;
  // Playback rate of every state (the float parameter "Speed" is another thing).
  float PlaybackSpeed = 1.0f;
  AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;
  // Captured on the first bind when empty; see AnimatorBoneRest.
  std::vector<AnimatorBoneRest> RestPose;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- parameters ----
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  // Silent: for code that wants to ask first.
  [[nodiscard]] bool HasParameter(std::string_view name) const;

  // ---- state, for tests and the renderer ----
  [[nodiscard]] std::string_view CurrentStateName() const;
  // Passes of the current state so far (1.5 = halfway through the second pass).
  [[nodiscard]] float NormalizedTime() const { return currentTime_; }
  // During a blend: the state blended from and the current state's weight in (0, 1).
  [[nodiscard]] bool IsInTransition() const { return previous_ >= 0; }
  [[nodiscard]] std::string_view PreviousStateName() const;
  [[nodiscard]] float BlendWeight() const;

  // Jumps to a state at once, without a blend.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  // Replaces the controller (tests, code-built dolls); the state machine starts over.
  void SetController(std::shared_ptr<AnimatorController> controller);
  [[nodiscard]] const AnimatorController* controller() const { return ctrl_.get(); }

  // One frame of `dt` seconds; the AnimatorSystem calls it.
  void Advance(float dt);

 private:
  friend class AnimatorSystem;
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  bool EnsureController() const;
  void Start() const;
  void Bind();
  [[nodiscard]] int Param(std::string_view name, AnimatorParameterType type) const;
  [[nodiscard]] bool Ignored(std::string_view name) const;
  void Ignore(std::string_view name, std::string_view why) const;
  [[nodiscard]] bool Holds(const AnimatorCondition& c) const;
  [[nodiscard]] bool Holds(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  bool TakeTransition();
  // The current state's transitions and the any-state ones wait on exit time.
  [[nodiscard]] bool WaitsOnTime() const;
  void Changed(Value& v, bool b) const;
  void Enter(const AnimatorTransition& t);
  [[nodiscard]] float StateDuration(int state) const;
  // What the current state's motions make of every frame alike, worked out once per state.
  void LookAtCurrent() const;
  [[nodiscard]] float CurrentDuration() const;
  [[nodiscard]] bool CurrentHasEvents() const;
  [[nodiscard]] bool StateLoops(int state) const;
  void Weights(const AnimatorState& s, int& a, float& wa, int& b, float& wb) const;
  void EvaluateState(int state, float normalizedTime, Pose& out) const;
  // Poses the bones from a state of one clip without filling a pose; false for any other state.
  bool PlayAlone(int state, float normalizedTime) const;
  void FireEvents(float before, float after, bool entered);

  mutable std::shared_ptr<AnimatorController> ctrl_;
  mutable bool triedController_ = false;
  mutable std::vector<Value> values_;
  mutable std::vector<std::string> ignored_;
  mutable int current_ = -1;
  mutable float currentTime_ = 0;
  mutable bool entered_ = false;
  // No transition can be taken until a parameter changes or another state plays: the last
  // look found none, none waits on exit time, and nothing has changed since.
  mutable bool settled_ = false;
  // The state LookAtCurrent last looked at (-1: none since the controller started).
  mutable int looked_ = -1;
  mutable bool fixedWeights_ = false, hasEvents_ = false;
  mutable float duration_ = 1.0f;
  int previous_ = -1;
  float previousTime_ = 0;
  bool previousIsSnapshot_ = false;
  float blendElapsed_ = 0, blendDuration_ = 0;

  AnimatorBinding binding_;
  Pose currentPose_, previousPose_, snapshot_, output_;

  AnimatorSystem* system_ = nullptr;
  int slot_ = -1;
};

}  // namespace dd
