#pragma once
// A handle to one tween or tween sequence: it can be kept, asked whether the tween still runs,
// and used to end it. Handles are small values; one whose tween has ended answers false and
// ignores every call, so a component may keep an old handle without checking it first.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace dd {

class Object;
class TweenSystem;

class TweenHandle {
 public:
  TweenHandle() = default;

  // True from creation until the tween completes, is killed or its target dies.
  [[nodiscard]] bool IsActive() const;
  // Ends the tween now. Without `complete` the value stays where it is and only the kill
  // callback runs; with it the value jumps to its end and the completion callback runs first.
  // A tween inside a sequence ends with its sequence; killing it alone is refused.
  void Kill(bool complete = false);
  // True for a handle that was ever given a tween (it may have ended since).
  [[nodiscard]] bool IsSet() const { return system_ != nullptr; }
  void Reset() { *this = TweenHandle(); }

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
    return a.system_ == b.system_ && a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 protected:
  TweenHandle(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}

  // The options behind the fluent setters of TweenBuilder; no effect on an ended tween.
  enum class Callback { Start, Update, StepComplete, Complete, Kill };
  void DoEase(Ease ease);
  void DoDelay(float seconds);
  void DoLoops(int loops, LoopType type);
  void DoSpeedBased(bool on);
  void DoRelative(bool on);
  void DoUnscaled(bool on);
  void DoId(std::uint64_t id);
  void DoLink(const Object& owner);
  void DoTarget(const Object& target);
  void DoCallback(Callback which, std::function<void()> fn);

  TweenSystem* system_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;

  friend class TweenSystem;
};

}  // namespace dd
