/*
 * Applies a handle's calls to the tween it names by slot and generation. Each option first asks
 * Live for the record and does nothing on null, then writes to the TweenRecord or to the TweenCold
 * at the same slot. Some options close once the tween has started or joined a sequence, while
 * ease, id, link and callbacks stay open.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace dd {

using namespace tween_detail;

bool TweenHandle::IsActive() const { return system_ && system_->IsActive(slot_, generation_); }

void TweenHandle::Kill(bool complete) {
  if (system_) system_->Kill(slot_, generation_, complete);
}

// Options that decide how long a tween is are fixed once it has started or joined a sequence
// (which has laid out its timeline by then).
namespace {
bool LengthFixed(const TweenRecord& r) { return (r.flags & (kStarted | kNested)) != 0; }
}  // namespace

void TweenHandle::DoEase(Ease ease) {
  if (TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr)
    r->ease = static_cast<std::uint8_t>(ease);
}

void TweenHandle::DoDelay(float seconds) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r || LengthFixed(*r)) return;
  // Written as a negated test so that NaN is caught along with negative delays.
  if (!(seconds >= 0.0f)) {
    LogWarn("a tween was given a delay of {}; it starts without one", seconds);
    seconds = 0;
  }
  // The delay is kept as a negative position: 0.2 seconds becomes -0.2.
  r->position = -seconds;
}

void TweenHandle::DoLoops(int loops, LoopType type) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r || (r->flags & kNested)) return;
  // 0 becomes 1 and anything below -1 becomes -1, which is endless; kLooping is then kept in step,
  // set for every count but 1.
  r->loops = loops == 0 ? 1 : std::max(loops, -1);
  r->loopType = static_cast<std::uint8_t>(type);
  if (r->loops == 1)
    r->flags &= static_cast<std::uint16_t>(~kLooping);
  else
    r->flags |= kLooping;
}

void TweenHandle::DoSpeedBased(bool on) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r || LengthFixed(*r) || r->kind == TweenKind::Sequence) return;
  if (on)
    r->flags |= kSpeedBased;
  else
    r->flags &= static_cast<std::uint16_t>(~kSpeedBased);
}

void TweenHandle::DoRelative(bool on) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  // A nested tween may still turn relative until it starts, unlike its delay or speed, which the
  // sequence's timeline depends on.
  if (!r || (r->flags & kStarted)) return;
  if (on)
    r->flags |= kRelative;
  else
    r->flags &= static_cast<std::uint16_t>(~kRelative);
}

void TweenHandle::DoUnscaled(bool on) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r) return;
  if (on)
    r->flags |= kUnscaled;
  else
    r->flags &= static_cast<std::uint16_t>(~kUnscaled);
}

void TweenHandle::DoId(std::uint64_t id) {
  // cold_ is indexed by slot alone, so without this check an old handle could write to another
  // tween now in that slot.
  if (!system_ || !system_->Live(slot_, generation_)) return;
  TweenCold& c = system_->cold_[slot_];
  c.id = id;
  c.hasId = true;
}

void TweenHandle::DoLink(const Object& owner) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r) return;
  TweenCold& c = system_->cold_[slot_];
  // Retain comes before Release so that linking to the same owner again never gives up the last
  // reference in between.
  Object::Retain(owner.life());
  Object::Release(c.link);
  c.link = owner.life();
  r->flags |= kHasLink;
}

void TweenHandle::DoTarget(const Object& target) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r) return;
  TweenCold& c = system_->cold_[slot_];
  if (r->life) {
    LogWarn("a tween of an object cannot be given another target; it keeps its own");
    return;
  }
  c.target = &target;
  r->life = target.life();
  Object::Retain(r->life);
}

void TweenHandle::DoCallback(Callback which, std::function<void()> fn) {
  TweenRecord* r = system_ ? system_->Live(slot_, generation_) : nullptr;
  if (!r) return;
  TweenCold& c = system_->cold_[slot_];
  ++c.callbackEpoch;
  // Read before fn is moved from, since its state afterwards is unspecified. An empty fn clears
  // the callback and its flag; only Update and StepComplete have one.
  const bool set = static_cast<bool>(fn);
  auto flag = [&](std::uint16_t bit) {
    if (set)
      r->flags |= bit;
    else
      r->flags &= static_cast<std::uint16_t>(~bit);
  };
  switch (which) {
    case Callback::Start:
      c.onStart = std::move(fn);
      break;
    case Callback::Update:
      c.onUpdate = std::move(fn);
      flag(kOnUpdate);
      break;
    case Callback::StepComplete:
      c.onStepComplete = std::move(fn);
      flag(kOnStep);
      break;
    case Callback::Complete:
      c.onComplete = std::move(fn);
      break;
    case Callback::Kill:
      c.onKill = std::move(fn);
      break;
  }
}

}  // namespace dd
