#pragma once
// The fluent options shared by tweens and sequences:
//   tweens.Scale(panel, 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([this] { ...
//   });
// Options shape a tween before it first advances (the frame after it is made); delay,
// speed-basing and relativity set later have no effect, the others apply at once.
#include <utility>

#include "engine/tween/TweenHandle.h"

namespace dd {

template <class Self>
class TweenBuilder : public TweenHandle {
 public:
  TweenBuilder() = default;

  // The ease of the value over each loop; OutQuad unless set.
  Self SetEase(Ease ease) {
    DoEase(ease);
    return self();
  }
  // Seconds to wait before starting; the start value is read when the delay is over.
  Self SetDelay(float seconds) {
    DoDelay(seconds);
    return self();
  }
  // Number of loops (-1 endless) and what each loop's end does.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) {
    DoLoops(loops, type);
    return self();
  }
  // The duration given is a speed instead: units (degrees for rotations) per second; the
  // duration is fixed when the tween starts, from the distance left then.
  Self SetSpeedBased(bool on = true) {
    DoSpeedBased(on);
    return self();
  }
  // The end given is added to the start value.
  Self SetRelative(bool on = true) {
    DoRelative(on);
    return self();
  }
  // Runs on real time, so also while the time scale is 0.
  Self SetUnscaled(bool on = true) {
    DoUnscaled(on);
    return self();
  }
  // An id that KillById can name, for tweens that have no target object.
  Self SetId(std::uint64_t id) {
    DoId(id);
    return self();
  }
  // Also ends, silently, when `owner` dies: give the component whose members the callbacks use.
  Self SetLink(const Object& owner) {
    DoLink(owner);
    return self();
  }
  // Makes `target` what KillTweensOf names and what the tween dies with; for sequences and
  // tweens made without an owner (a tween of a transform or owner keeps that target).
  Self SetTarget(const Object& target) {
    DoTarget(target);
    return self();
  }

  // Once, when the delay is over and the start value has been read.
  Self OnStart(std::function<void()> fn) {
    DoCallback(Callback::Start, std::move(fn));
    return self();
  }
  // After every step, once the value has been written.
  Self OnUpdate(std::function<void()> fn) {
    DoCallback(Callback::Update, std::move(fn));
    return self();
  }
  // At the end of every loop, the last one included.
  Self OnStepComplete(std::function<void()> fn) {
    DoCallback(Callback::StepComplete, std::move(fn));
    return self();
  }
  // When the last loop ends, or when killed with completion.
  Self OnComplete(std::function<void()> fn) {
    DoCallback(Callback::Complete, std::move(fn));
    return self();
  }
  // When the tween ends for any reason but its target's death: completed or killed.
  Self OnKill(std::function<void()> fn) {
    DoCallback(Callback::Kill, std::move(fn));
    return self();
  }

 protected:
  TweenBuilder(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : TweenHandle(system, slot, generation) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace dd
