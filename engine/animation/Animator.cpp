/*
 * Drives the bones of a scene object from a controller's state machine. Setters store parameter
 * values, and a changed value clears `settled_`; Advance then takes at most one transition, moves
 * the state times on, writes the pose and fires clip events, in that order. Times are normalized,
 * so 1 is one full pass of a state whatever its clip lasts. The controller loads on first need,
 * even from const getters, so parameters can be used before the animator is enabled. Binding to
 * the bones is a later, separate step, made by OnEnable, SetController or the first Advance.
 */
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

const char* TypeWord(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger:
      return "a trigger";
    case AnimatorParameterType::Bool:
      return "a bool";
    case AnimatorParameterType::Float:
      return "a float";
    case AnimatorParameterType::Int:
      return "an int";
  }
  return "?";
}

}  // namespace

void Animator::Fields(FieldVisitor& f) {
  f("Controller", Controller);
  f("PlaybackSpeed", PlaybackSpeed);
  f("UpdateMode", UpdateMode);
  f("RestPose", RestPose);
}

// Joins the world's system even when no controller is ready, because one may still arrive through
// SetController; until then Advance returns early.
void Animator::OnEnable() {
  if (EnsureController() && !binding_.bound()) Bind();
  Animators(world()).Add(*this);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
}

// ---- the controller ------------------------------------------------------------------------

bool Animator::EnsureController() const {
  if (ctrl_) return true;
  // An empty path is a code-built animator whose controller comes through SetController; a path
  // that failed to load is not retried every frame.
  const bool canLoad = Controller.data || (!triedController_ && !Controller.path.empty());
  if (!canLoad) return false;
  // Set before the load, so a path that fails is warned about once and not loaded again by the
  // next call.
  triedController_ = true;
  ctrl_ = Controller.shared();
  if (!ctrl_) {
    LogWarn("animator on '{}': controller '{}' did not load; the doll holds its pose",
            gameObject().Path(), Controller.path);
    return false;
  }
  // Sets up values and state only. Bones are left alone here, as the caller may be a parameter
  // getter on an animator that is not enabled yet.
  Start();
  return true;
}

// Puts each parameter at its declared default and enters the default state at time 0. A controller
// without states gives -1, which Advance and Play check before they index `states`.
void Animator::Start() const {
  values_.assign(ctrl_->parameters.size(), Value{});
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = ctrl_->parameters[i];
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
    values_[i].b = p.defaultBool;
  }
  current_ = ctrl_->states.empty() ? -1 : ctrl_->defaultState;
  // The cached duration and event flag are keyed by state index alone, so a new controller with
  // the same index would otherwise keep the old values.
  looked_ = -1;
  currentTime_ = 0;
  entered_ = true;
  settled_ = false;
}

// Needs a non-null `ctrl_`. The binding comes first because the four poses are reset through it.
void Animator::Bind() {
  binding_.Bind(gameObject(), *ctrl_, RestPose);
  binding_.ResetPose(currentPose_);
  binding_.ResetPose(previousPose_);
  binding_.ResetPose(snapshot_);
  binding_.ResetPose(output_);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  Controller.Set(controller);
  ctrl_ = std::move(controller);
  // Counts as tried, so a null controller set here is not replaced by a load from the path alone.
  triedController_ = true;
  binding_ = AnimatorBinding{};
  // This is an index into the old controller's states, and Start does not reset it.
  previous_ = -1;
  if (!ctrl_) return;
  Start();
  // A disabled animator is bound later, by OnEnable.
  if (isActiveAndEnabled()) Bind();
}

// ---- parameters ----------------------------------------------------------------------------

bool Animator::Ignored(std::string_view name) const {
  for (const std::string& s : ignored_)
    if (s == name) return true;
  return false;
}

// Warns once per name, so a setter called every frame cannot flood the log. Parameter names and
// the state names given to Play share the one list.
void Animator::Ignore(std::string_view name, std::string_view why) const {
  if (Ignored(name)) return;
  ignored_.emplace_back(name);
  LogWarn("animator on '{}': '{}' {} ({}); ignored", gameObject().Path(), name, why,
          ctrl_ ? ctrl_->source : std::string("no controller"));
}

// Gives the index into `values_`, or -1 when there is no controller, no such name or another type.
// Setters then do nothing and getters return false or 0.
int Animator::Param(std::string_view name, AnimatorParameterType type) const {
  if (!EnsureController()) {
    Ignore(name, "cannot be set without a controller");
    return -1;
  }
  const int i = ctrl_->FindParameter(name);
  if (i < 0) {
    Ignore(name, "is not a parameter of the controller");
    return -1;
  }
  const AnimatorParameterType declared = ctrl_->parameters[static_cast<std::size_t>(i)].type;
  if (declared != type) {
    // Ignore makes the same check, but testing here first saves formatting the message on every
    // repeated call.
    if (!Ignored(name))
      Ignore(name, fmt::format("is {}, not {}", TypeWord(declared), TypeWord(type)));
    return -1;
  }
  return i;
}

// Only a real change wakes the transition search, so setting the same value every frame costs no
// new look.
void Animator::Changed(Value& v, bool b) const {
  if (v.b != b) settled_ = false;
  v.b = b;
}

// The trigger stays set until a transition consumes it or ResetTrigger clears it, so it may be set
// before the state that uses it is reached.
void Animator::SetTrigger(std::string_view name) {
  if (const int i = Param(name, AnimatorParameterType::Trigger); i >= 0)
    Changed(values_[static_cast<std::size_t>(i)], true);
}
void Animator::ResetTrigger(std::string_view name) {
  if (const int i = Param(name, AnimatorParameterType::Trigger); i >= 0)
    Changed(values_[static_cast<std::size_t>(i)], false);
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (const int i = Param(name, AnimatorParameterType::Bool); i >= 0)
    Changed(values_[static_cast<std::size_t>(i)], value);
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) {
  // A NaN would pass both range checks in Weights and could come out as a NaN weight; it also
  // differs from itself, so `settled_` would be cleared on every call.
  if (!std::isfinite(value)) value = 0.0f;
  if (const int i = Param(name, AnimatorParameterType::Float); i >= 0) {
    Value& v = values_[static_cast<std::size_t>(i)];
    if (v.f != value) settled_ = false;
    v.f = value;
  }
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (const int i = Param(name, AnimatorParameterType::Int); i >= 0) {
    Value& v = values_[static_cast<std::size_t>(i)];
    if (v.i != value) settled_ = false;
    v.i = value;
  }
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Int);
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}
// Unlike Param, this accepts a parameter of any type and logs nothing for an unknown name.
bool Animator::HasParameter(std::string_view name) const {
  return EnsureController() && ctrl_->FindParameter(name) >= 0;
}

// ---- state ---------------------------------------------------------------------------------

std::string_view Animator::CurrentStateName() const {
  if (!EnsureController() || current_ < 0) return {};
  return ctrl_->states[static_cast<std::size_t>(current_)].name;
}

std::string_view Animator::PreviousStateName() const {
  if (!ctrl_ || previous_ < 0) return {};
  return ctrl_->states[static_cast<std::size_t>(previous_)].name;
}

// The share of the current state against the one being left: 0.05 s into a 0.1 s blend gives 0.5.
// Without a blend it is 1, and the duration check keeps the division from zero.
float Animator::BlendWeight() const {
  if (previous_ < 0 || blendDuration_ <= 0.0f) return 1.0f;
  return Clamp01(blendElapsed_ / blendDuration_);
}

// Jumps straight to a state with no blend and without consuming triggers. A `normalizedTime` of
// 0.5 starts halfway through, and negative values become 0. An unknown state is warned about and
// the current one goes on.
void Animator::Play(std::string_view state, float normalizedTime) {
  if (!EnsureController() || current_ < 0) return;
  const int s = ctrl_->FindState(state);
  if (s < 0) {
    Ignore(state, "is not a state of the controller");
    return;
  }
  current_ = s;
  currentTime_ = std::max(0.0f, normalizedTime);
  entered_ = true;
  settled_ = false;
  previous_ = -1;
}

// ---- the frame -----------------------------------------------------------------------------

void Animator::Advance(float dt) {
  if (!EnsureController() || current_ < 0) return;
  if (!binding_.bound()) Bind();
  // Negative steps and speeds count as 0. A paused animator still looks for transitions and writes
  // its pose.
  dt = std::max(0.0f, dt) * std::max(0.0f, PlaybackSpeed);
  if (!settled_) TakeTransition();

  // Copied and cleared before the events fire, because a handler may call Play, which sets the
  // flag again for the next frame.
  const bool entered = entered_;
  entered_ = false;
  // Read after the transition, so the event window starts at the new state's own offset.
  const float before = currentTime_;
  const AnimatorState& cur = ctrl_->states[static_cast<std::size_t>(current_)];
  // Seconds become passes: with speed 1 and a 0.6 s clip, a step of 0.03 s adds 0.05.
  currentTime_ += dt * cur.speed / CurrentDuration();
  if (previous_ >= 0) {
    if (!previousIsSnapshot_) {
      const AnimatorState& prev = ctrl_->states[static_cast<std::size_t>(previous_)];
      previousTime_ += dt * prev.speed / StateDuration(previous_);
    }
    // A blend entered this frame already gets this step: with 0.02 s of a 0.1 s blend, the first
    // pose shown has weight 0.2. On the frame that reaches the full duration, the current state is
    // shown alone.
    blendElapsed_ += dt;
    if (blendElapsed_ >= blendDuration_) previous_ = -1;
  }

  // Only a blend's output is read back (as the snapshot of a blend cut short), so a frame of one
  // state writes the bones straight from its pose.
  if (previous_ >= 0) {
    EvaluateState(current_, currentTime_, currentPose_);
    const Pose* from = &snapshot_;
    if (!previousIsSnapshot_) {
      EvaluateState(previous_, previousTime_, previousPose_);
      from = &previousPose_;
    }
    AnimatorBinding::Blend(*from, currentPose_, BlendWeight(), output_);
    binding_.Apply(output_);
  } else if (!PlayAlone(current_, currentTime_)) {
    // Reached when the state mixes two motions, has no clip, or the binding did not play the clip
    // alone.
    EvaluateState(current_, currentTime_, currentPose_);
    binding_.Apply(currentPose_);
  }
  // Comes last because a handler may change the state or disable this animator.
  if (CurrentHasEvents()) FireEvents(before, currentTime_, entered);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const Value& v = values_[static_cast<std::size_t>(c.parameter)];
  const AnimatorParameterType type = ctrl_->parameters[static_cast<std::size_t>(c.parameter)].type;
  // Greater and Less compare as floats for both number types, while Equals and NotEqual compare
  // the int value with the threshold cut to an int.
  const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
  switch (c.mode) {
    case ConditionMode::If:
      return v.b;
    case ConditionMode::IfNot:
      return !v.b;
    case ConditionMode::Greater:
      return x > c.threshold;
    case ConditionMode::Less:
      return x < c.threshold;
    case ConditionMode::Equals:
      return v.i == static_cast<int>(c.threshold);
    case ConditionMode::NotEqual:
      return v.i != static_cast<int>(c.threshold);
  }
  return false;
}

// On a looping state an exit time below 1 is tested within each pass: at time 2.3, an exit time of
// 0.25 holds and 0.8 waits until 2.8. Otherwise it is compared with the total time, so 2 waits for
// two full passes. All conditions must hold as well, and an empty list does.
bool Animator::Holds(const AnimatorTransition& t) const {
  if (t.hasExitTime) {
    if (StateLoops(current_) && t.exitTime < 1.0f) {
      const float pass = currentTime_ - std::floor(currentTime_);
      if (pass < t.exitTime) return false;
    } else if (currentTime_ < t.exitTime) {
      return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions)
    if (!Holds(c)) return false;
  return true;
}

// Clears only the triggers this transition names; others stay set. Clearing a set trigger also
// clears `settled_`, so the next frame looks again.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (ctrl_->parameters[static_cast<std::size_t>(c.parameter)].type ==
        AnimatorParameterType::Trigger)
      Changed(values_[static_cast<std::size_t>(c.parameter)], false);
}

// An exit time can be reached with no parameter changing, so a state with such a transition must
// be looked at every frame.
bool Animator::WaitsOnTime() const {
  const AnimatorController& c = *ctrl_;
  for (const int ti : c.anyStateTransitions)
    if (c.transitions[static_cast<std::size_t>(ti)].hasExitTime) return true;
  for (const int ti : c.states[static_cast<std::size_t>(current_)].transitions)
    if (c.transitions[static_cast<std::size_t>(ti)].hasExitTime) return true;
  return false;
}

// Transitions from any state are tried before the state's own, each list in order, and the first
// that holds wins.
bool Animator::TakeTransition() {
  const AnimatorController& c = *ctrl_;
  // Settled unless a trigger consumed below (or a condition's time) makes the next look differ.
  settled_ = true;
  for (const int ti : c.anyStateTransitions) {
    const AnimatorTransition& t = c.transitions[static_cast<std::size_t>(ti)];
    if (!Holds(t)) continue;
    if (t.to == current_ && !t.canTransitionToSelf) {
      // The trigger is used up although the state stays. Left set, it would restart this state
      // later, after another one had been entered.
      ConsumeTriggers(t);
      continue;
    }
    Enter(t);
    return true;
  }
  for (const int ti : c.states[static_cast<std::size_t>(current_)].transitions) {
    const AnimatorTransition& t = c.transitions[static_cast<std::size_t>(ti)];
    if (!Holds(t)) continue;
    Enter(t);
    return true;
  }
  if (WaitsOnTime()) settled_ = false;
  return false;
}

void Animator::Enter(const AnimatorTransition& t) {
  ConsumeTriggers(t);
  const float duration = ctrl_->TransitionDuration(t);
  if (duration > 0.0f) {
    // Interrupting a blend starts the new one from the pose on screen, so nothing jumps.
    previousIsSnapshot_ = previous_ >= 0;
    // `previous_` is still set only in the middle of a blend, and then `output_` holds the last
    // blended pose. This must be decided before `previous_` is overwritten below.
    if (previousIsSnapshot_)
      snapshot_ = output_;
    else
      previousTime_ = currentTime_;
    previous_ = current_;
    blendElapsed_ = 0;
    blendDuration_ = duration;
  } else {
    previous_ = -1;
  }
  current_ = t.to;
  currentTime_ = t.offset;
  entered_ = true;
  settled_ = false;
}

// Blended motions share one duration, the weighted mean: a 1 s clip at 0.75 and a 0.6 s clip at
// 0.25 give 0.9 s.
float Animator::StateDuration(int state) const {
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(state)];
  int a, b;
  float wa, wb;
  Weights(s, a, wa, b, wb);
  float d = 0;
  if (a >= 0)
    if (const AnimationClip* clip = ctrl_->Clip(s.motions[static_cast<std::size_t>(a)].clip))
      d += clip->duration * wa;
  if (b >= 0)
    if (const AnimationClip* clip = ctrl_->Clip(s.motions[static_cast<std::size_t>(b)].clip))
      d += clip->duration * wb;
  // Advance divides by this, so a state with no clip, or one of almost no length, counts as one
  // second long.
  return d > 1e-4f ? d : 1.0f;
}

void Animator::LookAtCurrent() const {
  if (looked_ == current_) return;
  looked_ = current_;
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(current_)];
  // One motion, or none, or nothing to blend them by: the weights, and so the duration, are the
  // same every frame.
  fixedWeights_ = s.motions.size() <= 1 || s.blendParameter < 0;
  if (fixedWeights_) duration_ = StateDuration(current_);
  hasEvents_ = false;
  // Every motion is checked, not just the heaviest, because the parameter can change which one
  // dominates while the state stays the same.
  for (const AnimatorMotion& m : s.motions)
    if (const AnimationClip* clip = ctrl_->Clip(m.clip); clip && !clip->events.empty())
      hasEvents_ = true;
}

float Animator::CurrentDuration() const {
  LookAtCurrent();
  return fixedWeights_ ? duration_ : StateDuration(current_);
}

bool Animator::CurrentHasEvents() const {
  LookAtCurrent();
  return hasEvents_;
}

// The first motion's clip decides for the whole blend; a state without a clip does not loop.
bool Animator::StateLoops(int state) const {
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(state)];
  if (s.motions.empty()) return false;
  const AnimationClip* clip = ctrl_->Clip(s.motions.front().clip);
  return clip && clip->loop;
}

// A 1D blend: the two motions whose thresholds bracket the parameter, by distance.
void Animator::Weights(const AnimatorState& s, int& a, float& wa, int& b, float& wb) const {
  // An index of -1 marks an unused slot. With at least one motion the two weights add up to 1.
  a = b = -1;
  wa = wb = 0;
  const int n = static_cast<int>(s.motions.size());
  if (n == 0) return;
  a = 0;
  wa = 1;
  if (n == 1 || s.blendParameter < 0) return;
  const float p = values_[static_cast<std::size_t>(s.blendParameter)].f;
  if (p <= s.motions.front().threshold) return;
  if (p >= s.motions.back().threshold) {
    a = n - 1;
    return;
  }
  // Relies on thresholds in ascending order. A value equal to an inner threshold falls in the
  // upper pair, with weight 0 for the higher motion.
  for (int i = 0; i + 1 < n; ++i) {
    const float lo = s.motions[static_cast<std::size_t>(i)].threshold;
    const float hi = s.motions[static_cast<std::size_t>(i) + 1].threshold;
    if (p < lo || p >= hi) continue;
    a = i;
    b = i + 1;
    // For thresholds 0 and 2 and a parameter of 0.5, the higher motion gets 0.25 and the lower
    // 0.75.
    wb = hi > lo ? (p - lo) / (hi - lo) : 0.0f;
    wa = 1.0f - wb;
    return;
  }
}

// Both motions are sampled at the same normalized time, so clips of different lengths stay in
// step.
void Animator::EvaluateState(int state, float normalizedTime, Pose& out) const {
  AnimatorBinding::Begin(out);
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(state)];
  int a, b;
  float wa, wb;
  Weights(s, a, wa, b, wb);
  for (const auto& [m, w] : {std::pair{a, wa}, std::pair{b, wb}}) {
    if (m < 0) continue;
    const int clipIndex = s.motions[static_cast<std::size_t>(m)].clip;
    const AnimationClip* clip = ctrl_->Clip(clipIndex);
    if (clip) binding_.Add(clipIndex, clip->CycleTime(normalizedTime), w, out);
  }
  AnimatorBinding::End(out);
}

// The shortcut for a single clip. False tells Advance to build the pose through EvaluateState
// instead.
bool Animator::PlayAlone(int state, float normalizedTime) const {
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(state)];
  int a, b;
  float wa, wb;
  if (state == current_) LookAtCurrent();
  if (state == current_ && fixedWeights_) {
    // What Weights gives a state it cannot blend: its first motion, alone.
    a = s.motions.empty() ? -1 : 0;
    wa = 1.0f;
    b = -1;
  } else {
    Weights(s, a, wa, b, wb);
  }
  if (a < 0 || b >= 0) return false;
  const int clipIndex = s.motions[static_cast<std::size_t>(a)].clip;
  const AnimationClip* clip = ctrl_->Clip(clipIndex);
  return clip && binding_.PlayAlone(clipIndex, clip->CycleTime(normalizedTime), wa);
}

// Events of the clip that dominates the current state, each at most once per pass and once per
// frame; the walk stops as soon as a handler kills or disables this animator or changes its state.
void Animator::FireEvents(float before, float after, bool entered) {
  const AnimatorState& s = ctrl_->states[static_cast<std::size_t>(current_)];
  int a, b;
  float wa, wb;
  Weights(s, a, wa, b, wb);
  // On equal weights the lower motion's events are used.
  const int dominant = (b >= 0 && wb > wa) ? b : a;
  if (dominant < 0) return;
  const int clipIndex = s.motions[static_cast<std::size_t>(dominant)].clip;
  const AnimationClip* clip = ctrl_->Clip(clipIndex);
  if (!clip || clip->events.empty()) return;
  // A handler may destroy this animator, so its survival is checked through this reference.
  const Ref<Animator> self(this);
  const int state = current_;
  for (std::size_t e = 0; e < clip->events.size(); ++e) {
    const float at = clip->NormalizedEventTime(clip->events[e]);
    bool fire;
    if (clip->loop) {
      // The first pass k whose event time lies at or after `before`.
      float k = entered ? std::ceil(before - at) : std::floor(before - at) + 1.0f;
      // On entry at time 0, an event at 1 gives k = -1, which would fire it at once instead of at
      // the end of the pass.
      k = std::max(k, 0.0f);
      // With `before` 1.9, `after` 2.3 and an event at 0.25, k is 2 and 2.25 falls inside, so it
      // fires. Only this one pass is tested, so a long frame over several passes fires the event
      // once.
      fire = k + at <= after;
    } else {
      // The start of the window counts only on entry. An event exactly on a frame boundary has
      // already fired in the frame before.
      fire = (entered ? at >= before : at > before) && at <= after;
    }
    if (!fire) continue;
    binding_.Fire(clipIndex, static_cast<int>(e), gameObject());
    // `self` is tested first, since the other two checks read this object.
    if (!self || !isActiveAndEnabled() || current_ != state) return;
  }
}

}  // namespace dd
