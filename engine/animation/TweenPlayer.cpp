/*
 * Turns a list of authored steps into tweens that are all created at once, each held back by a
 * delay worked out from the steps before it. Play stops what is running, captures the targets'
 * local transforms the first time or restores them on later runs, then walks the steps and hands
 * each to Start. The handles Start keeps are what Stop and IsPlaying work on.
 */
#include "engine/animation/TweenPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace dd {

namespace {

enum Drives : int { kDrivesPosition, kDrivesRotation, kDrivesScale };

// Jumps and the position kinds share the default. A new rotation or scale property needs its own
// case, or Restore would put back the position instead.
Drives WhatItDrives(TweenProperty p) {
  switch (p) {
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
      return kDrivesRotation;
    case TweenProperty::Scale:
      return kDrivesScale;
    default:
      return kDrivesPosition;
  }
}

// Loops as the timeline counts them: 3 gives 3, while 0 and -1 both give 1.
float LoopsForSchedule(const TweenStep& s) {
  return s.loops < 0 ? 1.0f : static_cast<float>(std::max(1, s.loops));
}

}  // namespace

void TweenStep::Fields(FieldVisitor& f) {
  f("Target", target);
  f("Property", property);
  f("EndValue", endValue);
  f("Duration", duration);
  f("Ease", ease);
  f("Delay", delay);
  f("Loops", loops);
  f("LoopType", loopType);
  f("Relative", relative);
  f("Join", join);
  f("RotateMode", rotateMode);
  f("JumpPower", jumpPower);
  f("NumJumps", numJumps);
}

void TweenPlayer::Fields(FieldVisitor& f) {
  f("Steps", Steps);
  f("PlayOnEnable", PlayOnEnable);
  f("UnscaledTime", UnscaledTime);
}

void TweenPlayer::OnEnable() {
  if (PlayOnEnable) Play();
}

void TweenPlayer::OnDisable() { Stop(false); }

SceneObject* TweenPlayer::TargetOf(const TweenStep& step) const {
  if (!step.target.IsSet()) return &gameObject();
  return step.target.get();
}

// Keeps one entry per object, however many steps share it, and flags which parts the steps drive
// so Restore leaves the rest alone. A single-axis move still flags the whole local position.
void TweenPlayer::Capture() {
  captured_ = true;
  start_.clear();
  for (const TweenStep& step : Steps) {
    SceneObject* obj = TargetOf(step);
    if (!obj) continue;
    auto it = std::find_if(start_.begin(), start_.end(),
                           [&](const Captured& c) { return c.object.get() == obj; });
    if (it == start_.end()) {
      Captured c;
      c.object = obj;
      c.localPosition = obj->transform().localPosition();
      c.localRotation = obj->transform().localRotation();
      c.localScale = obj->transform().localScale();
      start_.push_back(std::move(c));
      it = start_.end() - 1;
    }
    switch (WhatItDrives(step.property)) {
      case kDrivesPosition:
        it->position = true;
        break;
      case kDrivesRotation:
        it->rotation = true;
        break;
      case kDrivesScale:
        it->scale = true;
        break;
    }
  }
}

void TweenPlayer::Restore() {
  for (const Captured& c : start_) {
    SceneObject* obj = c.object.get();
    if (!obj) continue;
    Transform& t = obj->transform();
    if (c.position) t.SetLocalPosition(c.localPosition);
    if (c.rotation) t.SetLocalRotation(c.localRotation);
    if (c.scale) t.SetLocalScale(c.localScale);
  }
}

void TweenPlayer::Play() {
  // Old tweens must go first, or they would keep writing over the restored values.
  Stop(false);
  if (!captured_)
    Capture();
  else
    Restore();
  float end = 0.0f, lastStart = 0.0f;
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const TweenStep& step = Steps[i];
    // With A of 1 s, then B joined with delay 0.5 and duration 1, then C: A and B get 0, end
    // becomes 1.5 and C gets 1.5. A step's own delay is not in lastStart, so a joined step does
    // not wait for its neighbour's delay.
    const float at = step.join ? lastStart : end;
    lastStart = at;
    end = std::max(end, at + std::max(0.0f, step.delay) +
                            std::max(0.0f, step.duration) * LoopsForSchedule(step));
    // Checked after the timeline has moved on, so a skipped step still takes up its time and later
    // steps keep their places.
    if (!TargetOf(step)) {
      LogWarn("tween player on '{}': the target of Steps[{}] is gone; the step is skipped",
              gameObject().Path(), i);
      continue;
    }
    Start(step, at);
  }
}

void TweenPlayer::Start(const TweenStep& step, float at) {
  TweenSystem& tweens = Tweens(world());
  Transform& t = TargetOf(step)->transform();
  const Vec3& e = step.endValue;
  const float d = std::max(0.0f, step.duration);
  Tween tw;
  switch (step.property) {
    case TweenProperty::Position:
      tw = tweens.Move(t, e, d);
      break;
    case TweenProperty::LocalPosition:
      tw = tweens.MoveLocal(t, e, d);
      break;
    case TweenProperty::LocalPositionX:
      tw = tweens.MoveLocalX(t, e.x, d);
      break;
    case TweenProperty::LocalPositionY:
      tw = tweens.MoveLocalY(t, e.y, d);
      break;
    case TweenProperty::LocalPositionZ:
      tw = tweens.MoveLocalZ(t, e.z, d);
      break;
    case TweenProperty::Rotation:
      tw = tweens.Rotate(t, e, d, step.rotateMode);
      break;
    case TweenProperty::LocalRotation:
      tw = tweens.RotateLocal(t, e, d, step.rotateMode);
      break;
    case TweenProperty::Scale:
      tw = tweens.Scale(t, e, d);
      break;
    case TweenProperty::Jump:
      tw = tweens.Jump(t, e, step.jumpPower, std::max(1, step.numJumps), d);
      break;
    case TweenProperty::LocalJump:
      tw = tweens.JumpLocal(t, e, step.jumpPower, std::max(1, step.numJumps), d);
      break;
  }
  // The whole schedule rests on this delay: the step's place in the timeline plus its own delay.
  // Zero loops plays once, as LoopsForSchedule counts it.
  tw.SetEase(step.ease)
      .SetDelay(at + std::max(0.0f, step.delay))
      .SetLoops(step.loops == 0 ? 1 : step.loops, step.loopType)
      .SetRelative(step.relative)
      .SetUnscaled(UnscaledTime)
      .SetLink(*this);
  running_.push_back(tw);
}

void TweenPlayer::Stop(bool complete) {
  // Killing may run callbacks that play again; work on a list of our own.
  std::vector<TweenHandle> running;
  running.swap(running_);
  for (TweenHandle& h : running) h.Kill(complete);
}

bool TweenPlayer::IsPlaying() const {
  return std::any_of(running_.begin(), running_.end(),
                     [](const TweenHandle& h) { return h.IsActive(); });
}

// Repeats Play's timeline arithmetic without starting anything, so a change to one must be made in
// the other. Steps with a lost target count too; no steps gives 0.
float TweenPlayer::TotalDuration() const {
  float end = 0.0f, lastStart = 0.0f;
  for (const TweenStep& step : Steps) {
    const float at = step.join ? lastStart : end;
    lastStart = at;
    end = std::max(end, at + std::max(0.0f, step.delay) +
                            std::max(0.0f, step.duration) * LoopsForSchedule(step));
  }
  return end;
}

}  // namespace dd
