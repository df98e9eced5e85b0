/*
 * Passes the fluent calls that build a timeline on to the TweenSystem, naming the sequence by slot
 * and generation. Calls on a default-made handle do nothing, and a refused addition still returns
 * the handle, so a chain goes on either way.
 */
#include "engine/tween/TweenSequence.h"

#include <algorithm>

#include "engine/tween/TweenSystem.h"

namespace dd {

// A negative start asks the system for the sequence's current end.

TweenSequence TweenSequence::Append(const TweenHandle& tween) {
  if (system_) system_->SequenceAdd(slot_, generation_, -1.0f, false, tween);
  return *this;
}

TweenSequence TweenSequence::Join(const TweenHandle& tween) {
  if (system_) system_->SequenceAdd(slot_, generation_, 0.0f, true, tween);
  return *this;
}

// A negative time is raised to 0, because the system would read it as a request to append.
TweenSequence TweenSequence::Insert(float time, const TweenHandle& tween) {
  if (system_) system_->SequenceAdd(slot_, generation_, std::max(time, 0.0f), false, tween);
  return *this;
}

TweenSequence TweenSequence::AppendInterval(float seconds) {
  if (system_) system_->SequenceAddInterval(slot_, generation_, seconds);
  return *this;
}

TweenSequence TweenSequence::AppendCallback(std::function<void()> callback) {
  if (system_) system_->SequenceAddCallback(slot_, generation_, -1.0f, std::move(callback));
  return *this;
}

TweenSequence TweenSequence::InsertCallback(float time, std::function<void()> callback) {
  if (system_)
    system_->SequenceAddCallback(slot_, generation_, std::max(time, 0.0f), std::move(callback));
  return *this;
}

}  // namespace dd
