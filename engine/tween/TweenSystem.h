#pragma once
// Tweens: values driven from where they are to an end over a duration, with an ease, a delay,
// loops and callbacks. Step 6 of the frame advances them, after the timed sequences.
//
//   TweenSystem& tweens = Tweens(world());
//   tweens.Scale(panel, 1.0f, 0.5f).SetEase(Ease::OutBack);
//   Tween swing = tweens.RotateLocal(arrow, {0, 0, -40}, 1.0f).SetLoops(-1, LoopType::Yoyo);
//   swing.Kill();
//
// Contract, for every kind of tween:
// - A tween made during a frame first advances in the next frame's tween pass, and reads its
//   start value when it starts: at that first advance, or when its delay is over. A relative
//   tween adds its end to that start value.
// - The target of a transform tween is the transform's scene object; of a getter/setter or
//   field tween, the owner given. A tween whose target (or link, see SetLink) died is dropped
//   silently: no callback ever runs once they are dead. A tween without an owner is the maker's
//   to keep valid.
// - Advancing allocates nothing; making a tween may (its callbacks, the pool growing).
// - Main thread only. Callbacks run inside the pass; they may make, kill and complete tweens
//   and destroy objects. A callback that throws is logged and the tween goes on.
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenValue.h"

namespace dd {

class Transform;

// A getter answering a tween value, and a setter taking it.
template <class Getter>
concept TweenGetter = std::invocable<Getter&> && TweenValue<TweenValueOf<Getter>>;
template <class Setter, class Getter>
concept TweenSetterFor = TweenGetter<Getter> && std::invocable<Setter&, TweenValueOf<Getter>>;

class TweenSystem final : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // ---- transforms: the target is the transform's scene object --------------------------------
  Tween Move(Transform& t, const Vec3& end, float duration);
  Tween MoveLocal(Transform& t, const Vec3& end, float duration);
  Tween MoveX(Transform& t, float end, float duration) {
    return MoveAxis(t, 0, end, duration, false);
  }
  Tween MoveY(Transform& t, float end, float duration) {
    return MoveAxis(t, 1, end, duration, false);
  }
  Tween MoveZ(Transform& t, float end, float duration) {
    return MoveAxis(t, 2, end, duration, false);
  }
  Tween MoveLocalX(Transform& t, float end, float duration) {
    return MoveAxis(t, 0, end, duration, true);
  }
  Tween MoveLocalY(Transform& t, float end, float duration) {
    return MoveAxis(t, 1, end, duration, true);
  }
  Tween MoveLocalZ(Transform& t, float end, float duration) {
    return MoveAxis(t, 2, end, duration, true);
  }
  // `end` is euler angles in degrees, or with LocalAxisAdd the delta about the object's axes.
  Tween Rotate(Transform& t, const Vec3& end, float duration,
               RotateMode mode = RotateMode::Shortest);
  Tween RotateLocal(Transform& t, const Vec3& end, float duration,
                    RotateMode mode = RotateMode::Shortest);
  // The shortest way to an orientation.
  Tween Rotate(Transform& t, const Quat& end, float duration);
  Tween RotateLocal(Transform& t, const Quat& end, float duration);
  // Local scale, uniform or per axis.
  Tween Scale(Transform& t, float end, float duration) {
    return Scale(t, Vec3{end, end, end}, duration);
  }
  Tween Scale(Transform& t, const Vec3& end, float duration);
  // Toward `end` with `numJumps` hops of height `power` above the straight line, landing
  // exactly on `end`: the horizontal components and the line follow the ease, the hops ride on
  // the eased progress.
  Tween Jump(Transform& t, const Vec3& end, float power, int numJumps, float duration);
  Tween JumpLocal(Transform& t, const Vec3& end, float power, int numJumps, float duration);

  // ---- any value --------------------------------------------------------------------------------
  // Through a getter and a setter (float, Vec2, Vec3, Vec4 or Color), bound to `owner`: the
  // tween's target, which must outlive whatever the getter and setter touch. This is the form
  // for an image's fill amount, a group's alpha, a material's colour or texture offset.
  template <class Getter, TweenSetterFor<Getter> Setter>
  Tween To(const Object& owner, Getter get, Setter set,
           std::type_identity_t<TweenValueOf<Getter>> end, float duration);
  // The same with no owner: nothing checks that what the getter and setter touch is alive.
  template <class Getter, TweenSetterFor<Getter> Setter>
  Tween To(Getter get, Setter set, std::type_identity_t<TweenValueOf<Getter>> end, float duration);
  // Through the owner's own accessors:
  //   To(image, &Image::fillAmount, &Image::SetFillAmount, 1.0f, 2.0f)
  template <std::derived_from<Object> O, class G, TweenValue R, class S, class P>
  Tween To(O& owner, R (G::*get)() const, void (S::*set)(P), std::remove_cvref_t<R> end,
           float duration);
  // A field written directly; `value` must live inside `owner` (or as long).
  template <TweenValue T>
  Tween Field(const Object& owner, T& value, const std::type_identity_t<T>& end, float duration);
  template <TweenValue T>
  Tween Field(T& value, const std::type_identity_t<T>& end, float duration);

  // ---- sequences ------------------------------------------------------------------------------
  TweenSequence NewSequence();

  // ---- control --------------------------------------------------------------------------------
  // Ends every tween and sequence whose target is `target` (tweens inside sequences belong to
  // their sequence and are left alone); answers how many ended.
  int KillTweensOf(const Object& target, bool complete = false);
  int KillTweensOf(const Transform& target, bool complete = false);
  int KillById(std::uint64_t id, bool complete = false);
  int KillAll(bool complete = false);
  [[nodiscard]] bool IsTweening(const Object& target) const;
  [[nodiscard]] bool IsTweening(const Transform& target) const;
  // Tweens and sequences running or waiting to start, those inside sequences included.
  [[nodiscard]] std::size_t ActiveCount() const;

  void OnTweens() override;

 private:
  friend class TweenHandle;
  friend class TweenSequence;
  using Record = tween_detail::TweenRecord;
  using Cold = tween_detail::TweenCold;
  using Kind = tween_detail::TweenKind;
  using CallbackSlot = std::function<void()> Cold::*;

  // ---- making ----
  Tween MoveAxis(Transform& t, int axis, float end, float duration, bool local);
  Tween RotateImpl(Transform& t, const float* end, bool endIsQuat, float duration, RotateMode mode,
                   bool local);
  Tween JumpImpl(Transform& t, const Vec3& end, float power, int numJumps, float duration,
                 bool local);
  Record& Make(Kind kind, void* target, const Object* owner, int aux, const float* end, int width,
               float duration);
  Tween MakeFloats(const Object* owner, float* value, int width, const float* end, float duration);
  Tween MakeAccessor(const Object* owner, int width, std::function<void(float*)> get,
                     std::function<void(const float*)> set, const float* end, float duration);
  Tween HandleOf(const Record& r);
  std::uint32_t NewSlot();

  // ---- lookup ----
  Record& Rec(std::uint32_t slot) {
    Cold& c = cold_[slot];
    return c.pending ? pending_[c.index] : records_[c.index];
  }
  // The record of a live tween, or null when the handle is stale or the tween has ended.
  Record* Live(std::uint32_t slot, std::uint32_t generation);
  [[nodiscard]] bool IsActive(std::uint32_t slot, std::uint32_t generation) const;
  [[nodiscard]] bool Alive(std::uint32_t slot, std::uint32_t generation);

  // ---- the pass ----
  void MergePending();
  void Step(std::uint32_t slot, float position);
  void StepTween(std::uint32_t slot, std::uint32_t generation, float position);
  // The pass's own step of a looping tween without callbacks; false when it must take the
  // general one (it reaches its end, or a loop has no length). Leaves the record as it was then.
  bool StepLooping(Record& r, float position);
  void StepSequence(std::uint32_t slot, std::uint32_t generation, float position);
  // Drives the timeline from one time to another; false when the sequence ended meanwhile.
  bool DriveTimeline(std::uint32_t slot, std::uint32_t generation, float from, float to);
  void Rewind(std::uint32_t slot);
  bool StartUp(std::uint32_t slot, std::uint32_t generation);
  void Finish(std::uint32_t slot, std::uint32_t generation);
  // Runs a callback unless the tween or its target has died; false when the tween is no longer
  // live afterwards. `once` callbacks are spent; others are kept unless replaced meanwhile.
  bool Fire(std::uint32_t slot, std::uint32_t generation, CallbackSlot which, bool once);
  [[nodiscard]] bool TargetAlive(const Record& r) const;

  // ---- ending ----
  void Kill(std::uint32_t slot, std::uint32_t generation, bool complete);
  void CompleteValues(std::uint32_t slot);
  void MarkDead(std::uint32_t slot);
  void Compact();
  void FreeSlot(std::uint32_t slot);
  template <class Match>
  int KillWhere(Match&& match, bool complete);

  // ---- sequence building ----
  void SequenceAdd(std::uint32_t slot, std::uint32_t generation, float start, bool join,
                   const TweenHandle& tween);
  void SequenceAddCallback(std::uint32_t slot, std::uint32_t generation, float start,
                           std::function<void()> fn);
  void SequenceAddInterval(std::uint32_t slot, std::uint32_t generation, float seconds);

  void WarnAbout(std::uint32_t slot, const char* what, float value, const char* outcome);

  World& world_;
  std::vector<Record> records_;       // in the pass, in creation order
  std::vector<Record> pending_;       // made since the last pass
  tween_detail::TweenColdPool cold_;  // by slot
  std::vector<std::uint32_t> freeSlots_;
  std::size_t deadInPass_ = 0;
};

// The world's tween system; it must have been installed when the world was made.
TweenSystem& Tweens(World& world);
// Adds the tween system to `world` unless it has one; call it when the world is made, before
// the first frame (systems must not be added while the world walks them).
TweenSystem& InstallTweens(World& world);

// ---- template definitions --------------------------------------------------------------------

template <class Getter, TweenSetterFor<Getter> Setter>
Tween TweenSystem::To(const Object& owner, Getter get, Setter set,
                      std::type_identity_t<TweenValueOf<Getter>> end, float duration) {
  using Traits = TweenValueTraits<TweenValueOf<Getter>>;
  float e[4] = {0, 0, 0, 0};
  Traits::Store(end, e);
  return MakeAccessor(
      &owner, Traits::kWidth, [g = std::move(get)](float* out) mutable { Traits::Store(g(), out); },
      [s = std::move(set)](const float* in) mutable { s(Traits::Load(in)); }, e, duration);
}

template <class Getter, TweenSetterFor<Getter> Setter>
Tween TweenSystem::To(Getter get, Setter set, std::type_identity_t<TweenValueOf<Getter>> end,
                      float duration) {
  using Traits = TweenValueTraits<TweenValueOf<Getter>>;
  float e[4] = {0, 0, 0, 0};
  Traits::Store(end, e);
  return MakeAccessor(
      nullptr, Traits::kWidth,
      [g = std::move(get)](float* out) mutable { Traits::Store(g(), out); },
      [s = std::move(set)](const float* in) mutable { s(Traits::Load(in)); }, e, duration);
}

template <std::derived_from<Object> O, class G, TweenValue R, class S, class P>
Tween TweenSystem::To(O& owner, R (G::*get)() const, void (S::*set)(P), std::remove_cvref_t<R> end,
                      float duration) {
  static_assert(std::is_base_of_v<G, O> && std::is_base_of_v<S, O>,
                "the getter and setter must be members of the owner's class");
  O* o = &owner;
  return To(
      static_cast<const Object&>(owner), [o, get] { return (o->*get)(); },
      [o, set](std::remove_cvref_t<R> v) { (o->*set)(v); }, end, duration);
}

template <TweenValue T>
Tween TweenSystem::Field(const Object& owner, T& value, const std::type_identity_t<T>& end,
                         float duration) {
  using Traits = TweenValueTraits<T>;
  float e[4] = {0, 0, 0, 0};
  Traits::Store(end, e);
  return MakeFloats(&owner, Traits::Data(value), Traits::kWidth, e, duration);
}

template <TweenValue T>
Tween TweenSystem::Field(T& value, const std::type_identity_t<T>& end, float duration) {
  using Traits = TweenValueTraits<T>;
  float e[4] = {0, 0, 0, 0};
  Traits::Store(end, e);
  return MakeFloats(nullptr, Traits::Data(value), Traits::kWidth, e, duration);
}

}  // namespace dd
