/*
 * Advances a world's tweens once per OnTweens call, and makes, kills and sequences them. New
 * records wait in pending_ until a later frame, when MergePending moves them to records_; the pass
 * steps them there and Compact then removes the dead ones. Simple tweens are stepped inside the
 * pass, the others through Step, which a sequence also uses to drive the tweens nested in it.
 * Ending a tween only sets kDead, and its slot is freed outside the stepping loop. Since callbacks
 * can end tweens or grow pending_, code that runs them finds its record again by slot and
 * generation afterwards.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenValues.h"

namespace dd {

using namespace tween_detail;

namespace {

// A null pointer fails both casts, so a tween without an owner gets the last text.
std::string Describe(const Object* o) {
  if (const auto* so = dynamic_cast<const SceneObject*>(o)) return "'" + so->Path() + "'";
  if (const auto* c = dynamic_cast<const Component*>(o))
    return std::string(c->TypeName()) + " on '" + c->gameObject().Path() + "'";
  return "a value without an owner";
}

// Exceptions stop here, so a throwing callback cannot skip the bookkeeping that follows it in the
// pass or in a kill.
void Invoke(std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError("a tween callback threw: {}", e.what());
  } catch (...) {
    LogError("a tween callback threw");
  }
}

// These and the looping step are forced inline: the pass runs them for every looping tween every
// frame, where a call costs about what they compute.
// The time tolerance for a loop of `duration`.
[[gnu::always_inline]] inline float ToleranceFor(float duration) {
  // From 0.01 s upwards this is kTimeEpsilon; shorter loops get a thousandth of their length, so a
  // 0.001 s loop uses 1e-6 and the tolerance stays small beside the loop.
  return std::min(kTimeEpsilon, duration * 1e-3f);
}

// The loop a position falls in; a loop end reached within the tolerance counts as reached.
[[gnu::always_inline]] inline int LoopOf(float position, float duration) {
  // With a duration of 0.5, position 0.999995 plus the tolerance of 0.00001 is just past 1.0, so
  // the result is loop 2 and not 1. The duration must be above 0.
  return static_cast<int>(
      std::floor((std::max(position, 0.0f) + ToleranceFor(duration)) / duration));
}

// Time into loop `k`. Frame times do not add up to loop ends exactly; a loop end passed by
// less than the tolerance counts as met exactly, so a yoyo turns exactly on its end value.
[[gnu::always_inline]] inline float TimeInLoop(float position, int k, float duration) {
  // In that case the time into loop 2 is -0.000005, which becomes 0. The upper clamp keeps
  // rounding from giving a time beyond the loop.
  const float local = position - static_cast<float>(k) * duration;
  return local < ToleranceFor(duration) ? 0.0f : std::min(local, duration);
}

// Where a tween with loops of `duration` > 0 stands at `position` (>= 0), short of its end:
// the loop it is in and the time progress through that loop.
struct LoopPoint {
  int loop;
  float progress;
};
// Position 1.25 with a duration of 0.5 gives loop 2 and progress 0.5.
[[gnu::always_inline]] inline LoopPoint LoopPointOf(float position, float duration) {
  const int k = LoopOf(position, duration);
  return {k, TimeInLoop(position, k, duration) / duration};
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() {
  // The world is going away: everything ends silently.
  for (Record& r : records_) Object::Release(r.life);
  for (Record& r : pending_) Object::Release(r.life);
  // Links are held by the cold parts and not by the records, so they need a walk of their own over
  // the slots.
  cold_.ForEach([](Cold& c) { Object::Release(c.link); });
}

TweenSystem& Tweens(World& world) {
  TweenSystem* s = world.GetSystem<TweenSystem>();
  DD_ASSERT(s, "the world has no tween system: call InstallTweens(world) when the world is made");
  return *s;
}

// Calling this again returns the system already installed, so a world keeps its running tweens.
TweenSystem& InstallTweens(World& world) {
  if (TweenSystem* s = world.GetSystem<TweenSystem>()) return *s;
  return world.AddSystem<TweenSystem>(world);
}

// ---- making ------------------------------------------------------------------------------------

std::uint32_t TweenSystem::NewSlot() {
  if (!freeSlots_.empty()) {
    // A reused slot got a new generation when it was freed, so handles to its former tween no
    // longer match.
    const std::uint32_t s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  cold_.emplace_back();
  // Freeing happens inside the pass, which must not allocate: room for every slot is made now.
  if (freeSlots_.capacity() < cold_.size()) freeSlots_.reserve(cold_.size() * 2);
  return static_cast<std::uint32_t>(cold_.size() - 1);
}

// Adds a record to pending_ and returns a reference into that vector, valid only until the next
// tween is made; callers take the slot or finish with the record before then. `width` may be at
// most 4, the size of `to`.
TweenSystem::Record& TweenSystem::Make(Kind kind, void* target, const Object* owner, int aux,
                                       const float* end, int width, float duration) {
  const std::uint32_t slot = NewSlot();
  Cold& c = cold_[slot];
  c.pending = true;
  c.index = static_cast<std::uint32_t>(pending_.size());
  // MergePending compares this with the current frame to hold the tween back until the next one.
  c.bornFrame = world_.time().frameCount;
  c.target = owner;
  c.seqEnd = c.lastStart = 0;
  c.seqLoop = 0;
  c.seqLocal = -1;

  Record r{};
  for (int i = 0; i < width; ++i) r.to[i] = end[i];
  r.position = 0;
  r.duration = duration;
  r.target = target;
  r.life = owner ? owner->life() : nullptr;
  // The reference keeps the life block readable after the owner has died, which is how the pass
  // learns of the death.
  Object::Retain(r.life);
  r.loops = 1;
  r.slot = slot;
  r.flags = 0;
  r.kind = kind;
  r.ease = static_cast<std::uint8_t>(kDefaultEase);
  r.loopType = static_cast<std::uint8_t>(LoopType::Restart);
  r.aux = static_cast<std::uint8_t>(aux);
  if (kind == Kind::Sequence) r.flags |= kIsSequence;
  pending_.push_back(r);
  // Written as a negated comparison so that NaN is caught as well as negative durations.
  if (!(duration >= 0.0f)) {
    WarnAbout(slot, "a duration", duration, "it finishes at once");
    pending_.back().duration = 0;
  }
  return pending_.back();
}

Tween TweenSystem::HandleOf(const Record& r) {
  return Tween(this, r.slot, cold_[r.slot].generation);
}

Tween TweenSystem::Move(Transform& t, const Vec3& end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return HandleOf(Make(Kind::Position, &t, &t.gameObject(), 0, e, 3, duration));
}

Tween TweenSystem::MoveLocal(Transform& t, const Vec3& end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return HandleOf(Make(Kind::LocalPosition, &t, &t.gameObject(), 0, e, 3, duration));
}

// The axis travels in `aux` and its single end value in to[0].
Tween TweenSystem::MoveAxis(Transform& t, int axis, float end, float duration, bool local) {
  return HandleOf(Make(local ? Kind::LocalPositionAxis : Kind::PositionAxis, &t, &t.gameObject(),
                       axis, &end, 1, duration));
}

Tween TweenSystem::Rotate(Transform& t, const Vec3& end, float duration, RotateMode mode) {
  const float e[3] = {end.x, end.y, end.z};
  return RotateImpl(t, e, false, duration, mode, false);
}

Tween TweenSystem::RotateLocal(Transform& t, const Vec3& end, float duration, RotateMode mode) {
  const float e[3] = {end.x, end.y, end.z};
  return RotateImpl(t, e, false, duration, mode, true);
}

Tween TweenSystem::Rotate(Transform& t, const Quat& end, float duration) {
  const float e[4] = {end.x, end.y, end.z, end.w};
  return RotateImpl(t, e, true, duration, RotateMode::Shortest, false);
}

Tween TweenSystem::RotateLocal(Transform& t, const Quat& end, float duration) {
  const float e[4] = {end.x, end.y, end.z, end.w};
  return RotateImpl(t, e, true, duration, RotateMode::Shortest, true);
}

// A quaternion end fills four floats and sets kEndIsQuat; an angle end fills three. Without the
// flag the two could not be told apart later, as both use the same kinds.
Tween TweenSystem::RotateImpl(Transform& t, const float* end, bool endIsQuat, float duration,
                              RotateMode mode, bool local) {
  Record& r = Make(local ? Kind::LocalRotation : Kind::Rotation, &t, &t.gameObject(),
                   static_cast<int>(mode), end, endIsQuat ? 4 : 3, duration);
  if (endIsQuat) r.flags |= kEndIsQuat;
  return HandleOf(r);
}

Tween TweenSystem::Scale(Transform& t, const Vec3& end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return HandleOf(Make(Kind::Scale, &t, &t.gameObject(), 0, e, 3, duration));
}

Tween TweenSystem::Jump(Transform& t, const Vec3& end, float power, int numJumps, float duration) {
  return JumpImpl(t, end, power, numJumps, duration, false);
}

Tween TweenSystem::JumpLocal(Transform& t, const Vec3& end, float power, int numJumps,
                             float duration) {
  return JumpImpl(t, end, power, numJumps, duration, true);
}

Tween TweenSystem::JumpImpl(Transform& t, const Vec3& end, float power, int numJumps,
                            float duration, bool local) {
  // The number of jumps rides in the fourth float and is at least 1, so 0 or -2 is stored as 1.
  const float e[4] = {end.x, end.y, end.z, static_cast<float>(std::max(numJumps, 1))};
  Record& r = Make(local ? Kind::LocalJump : Kind::Jump, &t, &t.gameObject(), 0, e, 4, duration);
  r.from[3] = power;
  const std::uint32_t slot = r.slot;
  if (numJumps < 1)
    WarnAbout(slot, "a number of jumps", static_cast<float>(numJumps), "it jumps once");
  return Tween(this, slot, cold_[slot].generation);
}

// With a null `owner` there is no life block to check, so `value` must stay valid until the tween
// ends or a link ends it.
Tween TweenSystem::MakeFloats(const Object* owner, float* value, int width, const float* end,
                              float duration) {
  return HandleOf(Make(Kind::Floats, value, owner, width, end, width, duration));
}

Tween TweenSystem::MakeAccessor(const Object* owner, int width, std::function<void(float*)> get,
                                std::function<void(const float*)> set, const float* end,
                                float duration) {
  // Only the slot is kept from the returned record; the two functions go to the cold part, which
  // does not move.
  const std::uint32_t slot = Make(Kind::Accessor, nullptr, owner, width, end, width, duration).slot;
  cold_[slot].get = std::move(get);
  cold_[slot].set = std::move(set);
  return Tween(this, slot, cold_[slot].generation);
}

// The record starts with duration 0. Additions grow seqEnd, and StartUp copies that into the
// duration when the sequence begins.
TweenSequence TweenSystem::NewSequence() {
  const std::uint32_t slot = Make(Kind::Sequence, nullptr, nullptr, 0, nullptr, 0, 0).slot;
  return TweenSequence(this, slot, cold_[slot].generation);
}

void TweenSystem::WarnAbout(std::uint32_t slot, const char* what, float value,
                            const char* outcome) {
  LogWarn("a tween of {} was given {} of {}; {}", Describe(cold_[slot].target), what, value,
          outcome);
}

// ---- lookup ------------------------------------------------------------------------------------

TweenSystem::Record* TweenSystem::Live(std::uint32_t slot, std::uint32_t generation) {
  // A different generation means the slot was freed since the handle was made and may now belong
  // to another tween.
  if (slot >= cold_.size() || cold_[slot].generation != generation) return nullptr;
  Record& r = Rec(slot);
  // A tween already ending counts as gone, so a Kill from its own completion or kill callback does
  // nothing.
  return (r.flags & (kDead | kEnding)) ? nullptr : &r;
}

// Unlike Live, this still answers true while the ending callbacks run, and it answers false as
// soon as the target has died, even before a step has marked the record.
bool TweenSystem::IsActive(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= cold_.size() || cold_[slot].generation != generation) return false;
  const Cold& c = cold_[slot];
  const Record& r = c.pending ? pending_[c.index] : records_[c.index];
  return !(r.flags & kDead) && TargetAlive(r);
}

// Asked around callbacks. It accepts a tween in kEnding, because Finish and Kill fire callbacks in
// that state.
bool TweenSystem::Alive(std::uint32_t slot, std::uint32_t generation) {
  return cold_[slot].generation == generation && !(Rec(slot).flags & kDead);
}

bool TweenSystem::TargetAlive(const Record& r) const {
  // A null life block means no owner, which counts as alive.
  if (r.life && !r.life->alive) return false;
  if (r.flags & kHasLink) {
    const LifeBlock* link = cold_[r.slot].link;
    if (link && !link->alive) return false;
  }
  return true;
}

// ---- the pass ----------------------------------------------------------------------------------

void TweenSystem::OnTweens() {
  MergePending();
  const Time& time = world_.time();
  const float scaled = time.deltaTime;
  const float unscaled = time.unscaledDeltaTime;
  // Tweens made by callbacks during the pass go to the pending list, so this array neither
  // grows nor moves until the pass is over.
  Record* const records = records_.data();
  const std::size_t n = records_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = records[i];
    const std::uint16_t flags = r.flags;
    const float dt = (flags & kUnscaled) ? unscaled : scaled;
    // The plain step: a started tween without callbacks, short of its end.
    if ((flags & (kPlainLoopingPath | kStarted)) == kStarted) {
      // The link needs no check here, since kHasLink keeps a tween off this path.
      if (r.life && !r.life->alive) {
        MarkDead(r.slot);
        continue;
      }
      const float p = r.position + dt;
      if (flags & kLooping) {
        if (StepLooping(r, p)) continue;
      } else if (p < r.duration - kTimeEpsilon) {
        r.position = p;
        // Progress can be 0 or slightly negative, as a tween may start up to kTimeEpsilon early
        // and dt may be 0. When p is positive, the test above guarantees a positive duration for
        // the division.
        const float e = p > 0.0f ? EaseInside(static_cast<Ease>(r.ease), p / r.duration) : 0.0f;
        if (r.kind == Kind::Floats && r.aux == 1)
          *static_cast<float*>(r.target) = Mix(r.from[0], r.to[0], e);
        else
          ApplyValue(r, e, 0, [&]() -> Cold& { return cold_[r.slot]; });
        continue;
      }
    }
    // A nested tween is moved by its sequence; stepping it here too would advance it twice.
    if (flags & (kDead | kNested)) continue;
    // Delays, ends, callbacks, links and sequences arrive here with the position not yet advanced.
    Step(r.slot, r.position + dt);
  }
  // Must wait until the loop is over, because it moves records and shortens the array being
  // walked.
  Compact();
}

// Returns false before changing anything when the general step has to take over, so the caller can
// add the same dt again in Step.
[[gnu::always_inline]] inline bool TweenSystem::StepLooping(Record& r, float position) {
  // StepTween's arithmetic for a started tween with several loops or endless ones, no callbacks
  // and not in a sequence; its end and a loop of no length take the general step.
  const float d = r.duration;
  if (!(d > 0.0f)) return false;
  const int loops = r.loops;
  const bool endless = loops < 0;
  const float p = std::max(position, 0.0f);
  if (!endless && p >= d * static_cast<float>(loops) - kTimeEpsilon) return false;
  r.position = position;
  const auto loopType = static_cast<LoopType>(r.loopType);
  const LoopPoint at = LoopPointOf(p, d);
  const int k = at.loop;
  // Odd yoyo loops run backwards: at 0.6 s with loops of 0.5 s, k is 1 and progress 0.2, so t is
  // 0.8.
  const float t = loopType == LoopType::Yoyo && (k & 1) ? 1.0f - at.progress : at.progress;
  ApplyValue(r, EaseValue(static_cast<Ease>(r.ease), t),
             loopType == LoopType::Incremental ? k : 0,
             [&]() -> Cold& { return cold_[r.slot]; });
  // Clearing the lowest bit of k removes whole pairs of loops: with d = 0.5, position 1.6 in loop
  // 3 becomes 0.6 in loop 1. Incremental loops are left alone because their value depends on k.
  if (endless && loopType != LoopType::Incremental && k >= 2)
    r.position -= static_cast<float>(k & ~1) * d;
  return true;
}

void TweenSystem::MergePending() {
  const std::uint64_t frame = world_.time().frameCount;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    // Copied, since the kept records are packed towards the front of the same vector.
    const Record r = pending_[i];
    Cold& c = cold_[r.slot];
    if (r.flags & kDead) {
      // FreeSlot finds the record through the cold part's index, which is still right here:
      // packing writes only at or before i.
      FreeSlot(r.slot);
      continue;
    }
    if (c.bornFrame == frame) {
      // Made earlier in this frame: it first advances in the next one.
      c.index = static_cast<std::uint32_t>(keep);
      pending_[keep++] = r;
      continue;
    }
    // Appending in list order keeps records_ in creation order, so where two tweens write the same
    // value the later one wins.
    c.pending = false;
    c.index = static_cast<std::uint32_t>(records_.size());
    records_.push_back(r);
  }
  pending_.resize(keep);
}

// `position` is absolute, not a time difference. A dead target or link ends the tween here without
// callbacks.
void TweenSystem::Step(std::uint32_t slot, float position) {
  Record& r = Rec(slot);
  if (r.flags & kDead) return;
  if (!TargetAlive(r)) {
    MarkDead(slot);
    return;
  }
  const std::uint32_t generation = cold_[slot].generation;
  if (r.kind == Kind::Sequence)
    StepSequence(slot, generation, position);
  else
    StepTween(slot, generation, position);
}

// Returns false if the tween ended during its start callback. The start value is read first
// because a speed-based duration needs the distance from it, and kStarted is set before the
// callback, so a sequence refuses additions made from there.
bool TweenSystem::StartUp(std::uint32_t slot, std::uint32_t generation) {
  Record& r = Rec(slot);
  ReadStartValue(r, cold_[slot]);
  r.flags |= kStarted;
  if (r.kind == Kind::Sequence) {
    r.duration = cold_[slot].seqEnd;
  } else if (r.flags & kSpeedBased) {
    // Until now the duration field held the speed: a distance of 6 at speed 3 becomes 2 seconds.
    const float speed = r.duration;
    if (speed > 0.0f) {
      r.duration = DistanceOf(r) / speed;
    } else {
      // Make has turned a negative or NaN speed into 0 already; 0 gets no division and a zero
      // length instead.
      WarnAbout(slot, "a speed", speed, "it finishes at once");
      r.duration = 0;
    }
  }
  return Fire(slot, generation, &Cold::onStart, true);
}

void TweenSystem::StepTween(std::uint32_t slot, std::uint32_t generation, float position) {
  Record* r = &Rec(slot);
  // Kept so that the loop ends passed in this step can be counted below.
  float previous = r->position;
  r->position = position;
  if (!(r->flags & kStarted)) {
    if (position < -kTimeEpsilon) return;
    if (!StartUp(slot, generation)) return;
    // Found again, because the start callback may have made tweens and so moved pending_, where a
    // nested tween can still be.
    r = &Rec(slot);
    previous = 0;
  }
  const float d = r->duration;
  const int loops = r->loops;
  const bool endless = loops < 0;
  const auto loopType = static_cast<LoopType>(r->loopType);
  int k = 0;
  float t = 1.0f;
  bool done = !endless;
  if (d > 0.0f) {
    const float p = std::max(position, 0.0f);
    done = !endless && p >= d * static_cast<float>(loops) - kTimeEpsilon;
    if (done) {
      // A long frame cannot overshoot: with 3 loops k stays 2 and t stays 1.
      k = loops - 1;
    } else {
      const LoopPoint at = LoopPointOf(p, d);
      k = at.loop;
      t = at.progress;
    }
  } else if (!endless) {
    k = loops - 1;  // a zero-length tween is at its end at once; an endless one holds there
  }
  // This also decides where a yoyo ends: with 2 loops the last k is 1, so t turns from 1 to 0 and
  // the tween finishes on its start value.
  if (loopType == LoopType::Yoyo && (k & 1)) t = 1.0f - t;
  const int increments = loopType == LoopType::Incremental ? k : 0;
  ApplyValue(*r, EaseValue(static_cast<Ease>(r->ease), t), increments,
             [&]() -> Cold& { return cold_[slot]; });
  if (r->flags & kOnUpdate) {
    if (!Fire(slot, generation, &Cold::onUpdate, false)) return;
    r = &Rec(slot);
  }
  if ((r->flags & kOnStep) && d > 0.0f) {
    // One call per loop end passed: with d = 0.5, going from 0.4 to 1.6 gives before = 0 and now =
    // 3, so three calls. Played backwards, `before` is not below `now` and nothing fires.
    const int before =
        std::min(LoopOf(previous, d), endless ? std::numeric_limits<int>::max() : loops);
    const int now = done ? loops : k;
    for (int i = before; i < now; ++i)
      if (!Fire(slot, generation, &Cold::onStepComplete, false)) return;
    r = &Rec(slot);
  } else if ((r->flags & kOnStep) && done && !(r->flags & kAtEnd)) {
    // A zero-length tween has no loop ends to count, so it reports once on completion; kAtEnd
    // stops a nested one from repeating that while it rests at its end.
    if (!Fire(slot, generation, &Cold::onStepComplete, false)) return;
    r = &Rec(slot);
  }
  if (done) {
    Finish(slot, generation);
    return;
  }
  // Short of its end again, for instance in a yoyo sequence, the tween may complete once more when
  // it returns.
  if (r->flags & kNested) r->flags &= static_cast<std::uint16_t>(~kAtEnd);
  // An endless tween keeps its position small so it never loses precision; an even number of
  // loops is taken off so a yoyo keeps its direction.
  if (endless && loopType != LoopType::Incremental && k >= 2)
    r->position -= static_cast<float>(k & ~1) * d;
}

void TweenSystem::Finish(std::uint32_t slot, std::uint32_t generation) {
  Record& r = Rec(slot);
  if (r.flags & kNested) {
    // Inside a sequence a tween may be rewound and played again: it completes each time it
    // reaches its end, and its sequence frees it.
    if (r.flags & kAtEnd) return;
    r.flags |= kAtEnd;
    Fire(slot, generation, &Cold::onComplete, false);
    return;
  }
  // Set before the callbacks run, so that a Kill or KillTweensOf from inside them cannot end the
  // tween a second time.
  r.flags |= kEnding;
  if (!Fire(slot, generation, &Cold::onComplete, true)) return;
  if (!Fire(slot, generation, &Cold::onKill, true)) return;
  MarkDead(slot);
}

// Runs one callback and returns whether the tween is still alive, so a caller must stop on false.
// With `once` the function is dropped after its run. An empty callback still gets the liveness
// checks.
bool TweenSystem::Fire(std::uint32_t slot, std::uint32_t generation, CallbackSlot which,
                       bool once) {
  if (!Alive(slot, generation)) return false;
  // Checked before the call, so a callback does not run once the target or link it may use is
  // dead.
  if (!TargetAlive(Rec(slot))) {
    MarkDead(slot);
    return false;
  }
  Cold& c = cold_[slot];
  std::function<void()>& fn = c.*which;
  if (fn) {
    // Moved out while it runs, so the callback may replace itself (or make tweens) safely.
    std::function<void()> call = std::move(fn);
    fn = nullptr;
    const std::uint32_t epoch = c.callbackEpoch;
    Invoke(call);
    // Put back only if the callback did not replace itself, which the epoch shows; otherwise the
    // old function would overwrite the new one.
    if (!once && c.generation == generation && c.callbackEpoch == epoch) fn = std::move(call);
  }
  // Asked again, as the callback may have killed the tween or destroyed its target.
  if (!Alive(slot, generation)) return false;
  if (!TargetAlive(Rec(slot))) {
    MarkDead(slot);
    return false;
  }
  return true;
}

// ---- sequences ---------------------------------------------------------------------------------

void TweenSystem::StepSequence(std::uint32_t slot, std::uint32_t generation, float position) {
  Record* r = &Rec(slot);
  r->position = position;
  if (!(r->flags & kStarted)) {
    if (position < -kTimeEpsilon) return;
    if (!StartUp(slot, generation)) return;
    r = &Rec(slot);
  }
  // This reference survives callbacks because cold parts do not move, whereas the record has to be
  // found again.
  Cold& c = cold_[slot];
  const float d = r->duration;
  const int loops = r->loops;
  const bool endless = loops < 0;
  const bool yoyo = static_cast<LoopType>(r->loopType) == LoopType::Yoyo;
  // Odd loops of a yoyo run the timeline from its end to its start.
  auto forward = [yoyo](int loop) { return !yoyo || (loop & 1) == 0; };
  int k = 0;
  float loopTime = 0;
  bool done = !endless;
  if (d > 0.0f) {
    const float p = std::max(position, 0.0f);
    done = !endless && p >= d * static_cast<float>(loops) - kTimeEpsilon;
    if (done) {
      k = loops - 1;
      loopTime = d;
    } else {
      k = LoopOf(p, d);
      loopTime = TimeInLoop(p, k, d);
    }
  } else if (endless) {
    // A timeline of no length plays once; an endless one then holds.
    if (r->flags & kAtEnd) return;
    // Later steps return at the check above, so the timeline's callbacks do not fire again.
    r->flags |= kAtEnd;
  }
  // Loops skipped by a long frame are each played to their end: with seqLoop 0 and k 2, two full
  // loops run before loop 2 is driven to its current time.
  while (c.seqLoop < k) {
    const float end = forward(c.seqLoop) ? d : 0.0f;
    if (!DriveTimeline(slot, generation, c.seqLocal, end)) return;
    c.seqLocal = end;
    if ((Rec(slot).flags & kOnStep) && !Fire(slot, generation, &Cold::onStepComplete, false))
      return;
    ++c.seqLoop;
    if (!yoyo) {
      Rewind(slot);
      // Starting below 0 lets a callback placed at 0 be crossed again in the new loop. A yoyo
      // skips this, since its next loop continues from the end just reached.
      c.seqLocal = -1;
    }
  }
  // With d = 2 and 0.5 s into a backward loop, the timeline stands at 1.5.
  const float local = forward(k) ? loopTime : d - loopTime;
  if (!DriveTimeline(slot, generation, c.seqLocal, local)) return;
  c.seqLocal = local;
  if ((Rec(slot).flags & kOnUpdate) && !Fire(slot, generation, &Cold::onUpdate, false)) return;
  if (done) {
    // The catch-up loop above reports only the earlier loop ends, so for 3 loops it fires twice
    // and this is the third.
    if ((Rec(slot).flags & kOnStep) && !Fire(slot, generation, &Cold::onStepComplete, false))
      return;
    Finish(slot, generation);
    return;
  }
  r = &Rec(slot);
  if (r->flags & kNested) r->flags &= static_cast<std::uint16_t>(~kAtEnd);
  if (endless && k >= 2 && d > 0.0f) {
    r->position -= static_cast<float>(k & ~1) * d;
    // Lowered together with the position; otherwise seqLoop would stay ahead of k and the catch-up
    // loop would not run at the next loop ends.
    c.seqLoop -= k & ~1;
  }
}

// Moves the timeline from one time to another, stepping tweens and firing the callbacks between.
// Returns false once the sequence itself has ended, after which the caller must not go on with it.
bool TweenSystem::DriveTimeline(std::uint32_t slot, std::uint32_t generation, float from,
                                float to) {
  // Forwards, the tweens reached are driven in timeline order and the last written wins;
  // backwards, in reverse order, so the earliest tween's start value is what remains.
  const bool forwards = to >= from;
  const std::size_t n = cold_[slot].items.size();
  for (std::size_t j = 0; j < n; ++j) {
    TweenSequenceItem& it = cold_[slot].items[forwards ? j : n - 1 - j];
    if (it.slot == kNoSlot) {
      // Within the time tolerance, so a callback at 0.1 s fires on frame 6 at 60 fps.
      const bool crossed = forwards
                               ? (from < it.start - kTimeEpsilon && it.start - kTimeEpsilon <= to)
                               : (to <= it.start + kTimeEpsilon && it.start + kTimeEpsilon < from);
      // The range leaves out `from` and includes `to`, so a callback on the border between two
      // steps fires in only one of them.
      if (!crossed || !it.callback) continue;
      // The item stays in place while its callback runs, because a started sequence refuses
      // additions.
      Invoke(it.callback);
      if (!Alive(slot, generation)) return false;
      if (!TargetAlive(Rec(slot))) {
        MarkDead(slot);
        return false;
      }
      continue;
    }
    if (cold_[it.slot].generation != it.generation) continue;
    const Record& child = Rec(it.slot);
    // A tween whose own target died is passed over, and the rest of the sequence plays on.
    if (child.flags & kDead) continue;
    // Turns timeline time into the child's position. With start 1, delay 0.2 and span 0.7, time
    // 1.5 gives 0.3, and time 3 is held at 0.5, the child's end.
    float position = std::min(to - it.start - it.delay, it.span - it.delay);
    if (forwards && position < -it.delay - kTimeEpsilon) continue;  // not reached yet
    if (child.flags & kStarted)
      position = std::max(position, 0.0f);
    else if (position < -kTimeEpsilon)
      continue;
    // A tween resting at its start or end is not written again, so it does not overwrite what
    // other tweens now do to the same value.
    if ((child.flags & kStarted) && position == child.position) continue;
    Step(it.slot, position);
    if (!Alive(slot, generation)) return false;
  }
  return true;
}

// Used between loops and to finish a yoyo that ends where it began. The tweens' event callbacks do
// not fire.
void TweenSystem::Rewind(std::uint32_t slot) {
  // Back to the start values, latest tween first, so the earliest start value is what remains.
  const std::size_t n = cold_[slot].items.size();
  for (std::size_t j = n; j-- > 0;) {
    const TweenSequenceItem& it = cold_[slot].items[j];
    if (it.slot == kNoSlot || cold_[it.slot].generation != it.generation) continue;
    Record& child = Rec(it.slot);
    // A tween that has not started has no start value to go back to.
    if ((child.flags & kDead) || !(child.flags & kStarted) || !TargetAlive(child)) continue;
    // Lets the tween report its completion again in the next loop.
    child.flags &= static_cast<std::uint16_t>(~kAtEnd);
    child.position = 0;
    if (child.kind == Kind::Sequence) {
      Rewind(it.slot);
      cold_[it.slot].seqLoop = 0;
      // As in StepSequence, -1 makes a callback at 0 count as not yet crossed.
      cold_[it.slot].seqLocal = -1;
    } else {
      ApplyValue(child, 0.0f, 0, [&]() -> Cold& { return cold_[it.slot]; });
    }
  }
}

// ---- ending ------------------------------------------------------------------------------------

void TweenSystem::Kill(std::uint32_t slot, std::uint32_t generation, bool complete) {
  Record* r = Live(slot, generation);
  if (!r) return;
  // Ending a nested tween alone is refused, as its sequence has already counted its span.
  if (r->flags & kNested) {
    LogWarn("a tween inside a sequence ends with its sequence; kill the sequence instead");
    return;
  }
  if (!TargetAlive(*r)) {
    MarkDead(slot);
    return;
  }
  r->flags |= kEnding;
  if (complete) {
    // During its delay a tween has no start value and perhaps no final duration; StartUp settles
    // both and fires the start callback before the jump. The record pointer must not be used after
    // this.
    if (!(r->flags & kStarted) && !StartUp(slot, generation)) return;
    CompleteValues(slot);
    if (!Fire(slot, generation, &Cold::onComplete, true)) return;
  }
  if (!Fire(slot, generation, &Cold::onKill, true)) return;
  MarkDead(slot);
}

// Writes the final values only; for a sequence it goes through the tweens inside without firing
// their callbacks or those on the timeline.
void TweenSystem::CompleteValues(std::uint32_t slot) {
  Record& r = Rec(slot);
  if (!TargetAlive(r)) return;
  if (!(r.flags & kStarted)) {
    // A tween inside a sequence that never got to play: it starts from wherever its target is
    // once the tweens before it have ended.
    ReadStartValue(r, cold_[slot]);
    r.flags |= kStarted;
    if (r.kind == Kind::Sequence) r.duration = cold_[slot].seqEnd;
  }
  const float d = r.duration;
  const auto loopType = static_cast<LoopType>(r.loopType);
  // An endless tween completes at the end of the loop it is in: position 1.2 with d = 0.5 gives k
  // = 2.
  const int k = r.loops >= 0 ? r.loops - 1 : (d > 0.0f ? LoopOf(r.position, d) : 0);
  // An even number of yoyo loops ends on the start value, such as 2 loops with k = 1.
  const bool backwards = loopType == LoopType::Yoyo && (k & 1);
  if (r.kind != Kind::Sequence) {
    ApplyValue(r, backwards ? 0.0f : 1.0f, loopType == LoopType::Incremental ? k : 0,
               [&]() -> Cold& { return cold_[slot]; });
    return;
  }
  if (backwards) {
    Rewind(slot);
    return;
  }
  // Goes in the order of adding, so the last tween added decides a value shared by several.
  const std::size_t n = cold_[slot].items.size();
  for (std::size_t j = 0; j < n; ++j) {
    const TweenSequenceItem& it = cold_[slot].items[j];
    if (it.slot == kNoSlot || cold_[it.slot].generation != it.generation) continue;
    if (Rec(it.slot).flags & kDead) continue;
    CompleteValues(it.slot);
  }
}

// Ends a tween without callbacks, and a sequence together with its tweens. The slot is kept, so
// references to its cold part hold until the record is cleared away.
void TweenSystem::MarkDead(std::uint32_t slot) {
  Record& r = Rec(slot);
  // Without this check a second call would count the record twice in deadInPass_.
  if (r.flags & kDead) return;
  r.flags |= kDead;
  // Pending records are not counted, because MergePending frees them itself.
  if (!cold_[slot].pending) ++deadInPass_;
  if (r.kind != Kind::Sequence) return;
  for (const TweenSequenceItem& it : cold_[slot].items)
    if (it.slot != kNoSlot && cold_[it.slot].generation == it.generation) MarkDead(it.slot);
}

void TweenSystem::Compact() {
  if (deadInPass_ == 0) return;
  std::size_t w = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].flags & kDead) {
      // Done before the record can be overwritten, as FreeSlot still reads it through its index.
      FreeSlot(records_[i].slot);
      continue;
    }
    if (w != i) {
      records_[w] = records_[i];
      // The slot has to follow its record, or later lookups would reach another tween.
      cold_[records_[w].slot].index = static_cast<std::uint32_t>(w);
    }
    ++w;
  }
  records_.resize(w);
  deadInPass_ = 0;
}

void TweenSystem::FreeSlot(std::uint32_t slot) {
  Cold& c = cold_[slot];
  Record& r = Rec(slot);
  Object::Release(r.life);
  r.life = nullptr;
  Object::Release(c.link);
  c.link = nullptr;
  c.target = nullptr;
  c.hasId = false;
  // Clearing the functions now lets go of what they captured, instead of holding it until the slot
  // is reused.
  c.onStart = nullptr;
  c.onUpdate = nullptr;
  c.onStepComplete = nullptr;
  c.onComplete = nullptr;
  c.onKill = nullptr;
  c.get = nullptr;
  c.set = nullptr;
  c.items.clear();
  // Old handles stop matching from here on. On overflow 0 is skipped, as that is the generation of
  // a default-made handle.
  if (++c.generation == 0) c.generation = 1;
  freeSlots_.push_back(slot);
}

template <class Match>
int TweenSystem::KillWhere(Match&& match, bool complete) {
  // Kill callbacks may make tweens (appended to the pending list) but never move the records
  // of the pass; tweens they make are not examined.
  int count = 0;
  auto consider = [&](const Record& r) {
    // Nested tweens are skipped, since Kill would only warn about them; a sequence therefore
    // counts as one.
    if (r.flags & (kDead | kEnding | kNested)) return;
    if (!match(cold_[r.slot])) return;
    ++count;
    Kill(r.slot, cold_[r.slot].generation, complete);
  };
  // Both sizes are fixed before the first kill, which leaves out tweens made by the callbacks.
  const std::size_t active = records_.size();
  const std::size_t pending = pending_.size();
  for (std::size_t i = 0; i < active; ++i) consider(records_[i]);
  for (std::size_t i = 0; i < pending; ++i) consider(pending_[i]);
  return count;
}

int TweenSystem::KillTweensOf(const Object& target, bool complete) {
  return KillWhere([&](const Cold& c) { return c.target == &target; }, complete);
}

// Transform tweens are made with the game object as owner, so that is the object to match.
int TweenSystem::KillTweensOf(const Transform& target, bool complete) {
  return KillTweensOf(static_cast<const Object&>(target.gameObject()), complete);
}

int TweenSystem::KillById(std::uint64_t id, bool complete) {
  // The flag separates a tween given id 0 from one given no id.
  return KillWhere([&](const Cold& c) { return c.hasId && c.id == id; }, complete);
}

int TweenSystem::KillAll(bool complete) {
  return KillWhere([](const Cold&) { return true; }, complete);
}

bool TweenSystem::IsTweening(const Object& target) const {
  auto live = [&](const Record& r) {
    return !(r.flags & kDead) && cold_[r.slot].target == &target && (!r.life || r.life->alive);
  };
  return std::any_of(records_.begin(), records_.end(), live) ||
         std::any_of(pending_.begin(), pending_.end(), live);
}

bool TweenSystem::IsTweening(const Transform& target) const {
  return IsTweening(static_cast<const Object&>(target.gameObject()));
}

// Nested tweens count beside their sequence, so a sequence of two tweens adds three.
std::size_t TweenSystem::ActiveCount() const {
  auto live = [](const Record& r) { return !(r.flags & kDead) && (!r.life || r.life->alive); };
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), live) +
                                  std::count_if(pending_.begin(), pending_.end(), live));
}

// ---- sequence building -------------------------------------------------------------------------

void TweenSystem::SequenceAdd(std::uint32_t slot, std::uint32_t generation, float start, bool join,
                              const TweenHandle& tween) {
  Record* s = Live(slot, generation);
  if (!s || s->kind != Kind::Sequence) return;
  // Once nested, a sequence's length is part of its parent's timeline and must not change.
  if (s->flags & (kStarted | kNested)) {
    LogWarn(
        "a tween sequence takes tweens only while it is built, before it starts or joins another");
    return;
  }
  Record* t = tween.system_ == this ? Live(tween.slot_, tween.generation_) : nullptr;
  if (!t) {
    LogWarn("a tween sequence was given a tween that has ended or belongs to another world");
    return;
  }
  if (t == s || (t->flags & (kStarted | kNested))) {
    LogWarn("a tween sequence was given a tween that has started or is in a sequence already");
    return;
  }
  if (t->flags & kSpeedBased) {
    LogWarn(
        "a speed-based tween has no length until it starts, so it cannot be in a sequence; "
        "it plays on its own");
    return;
  }
  if (t->loops < 0) {
    LogWarn("an endless tween in a sequence plays one loop");
    t->loops = 1;
    // The flag has to agree with the loop count, which is now 1.
    t->flags &= static_cast<std::uint16_t>(~kLooping);
  }
  Cold& sc = cold_[slot];
  const Cold& tc = cold_[tween.slot_];
  // A nested sequence has not started, so its duration is still 0 and its length is in seqEnd.
  const float length = t->kind == Kind::Sequence ? tc.seqEnd : t->duration;
  TweenSequenceItem item;
  // After one tween of 0.5 s, an append starts at 0.5, and a join after that also starts at 0.5.
  item.start = join ? sc.lastStart : std::max(start < 0.0f ? sc.seqEnd : start, 0.0f);
  // A waiting tween has a negative position, so this is the delay still left.
  item.delay = -t->position;
  // A delay of 0.2 with two loops of 0.5 spans 1.2 s; the delay is not repeated.
  item.span = item.delay + length * static_cast<float>(t->loops);
  item.slot = tween.slot_;
  item.generation = tween.generation_;
  t->flags |= kNested;
  sc.lastStart = item.start;
  // An inserted tween may end before the present end, which then stays.
  sc.seqEnd = std::max(sc.seqEnd, item.start + item.span);
  sc.items.push_back(std::move(item));
}

void TweenSystem::SequenceAddCallback(std::uint32_t slot, std::uint32_t generation, float start,
                                      std::function<void()> fn) {
  Record* s = Live(slot, generation);
  if (!s || s->kind != Kind::Sequence) return;
  if (s->flags & (kStarted | kNested)) {
    LogWarn(
        "a tween sequence takes callbacks only while it is built, before it starts or joins "
        "another");
    return;
  }
  Cold& sc = cold_[slot];
  TweenSequenceItem item;
  // lastStart is left alone, so a later Join still goes with the last tween and not with this
  // callback.
  item.start = std::max(start < 0.0f ? sc.seqEnd : start, 0.0f);
  item.callback = std::move(fn);
  // A callback placed beyond the end lengthens the timeline, so that playback reaches it.
  sc.seqEnd = std::max(sc.seqEnd, item.start);
  sc.items.push_back(std::move(item));
}

void TweenSystem::SequenceAddInterval(std::uint32_t slot, std::uint32_t generation, float seconds) {
  Record* s = Live(slot, generation);
  if (!s || s->kind != Kind::Sequence || (s->flags & (kStarted | kNested))) return;
  // An interval is no item, just a later end: the next append starts after it, and at the tail it
  // delays completion. Negative seconds count as 0.
  cold_[slot].seqEnd += std::max(seconds, 0.0f);
}

}  // namespace dd
