#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween: it has its own delay,
// loops, time mode and callbacks, and killing it ends everything in it.
//
//   tweens.NewSequence()
//       .Append(tweens.Scale(wonCash, 1.0f, 0.5f).SetEase(Ease::OutBack))
//       .Append(tweens.Scale(self, 1.0f, 0.5f).SetEase(Ease::OutBack))
//       .Join(tweens.Move(coin, target, 0.5f))
//       .OnComplete([this] { Pulse(); });
//
// Tweens are added while the sequence is being built, before it first advances; each must be
// fresh (not yet started, in no other sequence) and of a known length (not speed-based; an
// endless one counts as one loop). A tween inside reads its start value when the sequence
// reaches it. The timeline itself runs linearly: a sequence takes no ease. Restart and
// incremental loops rewind the tweens inside to their start values; yoyo plays them backwards.
#include <functional>

#include "engine/tween/TweenBuilder.h"

namespace dd {

class TweenSequence final : public TweenBuilder<TweenSequence> {
 public:
  TweenSequence() = default;

  // After everything already in the sequence (the tween's own delay included).
  TweenSequence Append(const TweenHandle& tween);
  // At the same time as the tween added last (appended, joined or inserted).
  TweenSequence Join(const TweenHandle& tween);
  // At `time` seconds into the sequence, beside whatever plays then.
  TweenSequence Insert(float time, const TweenHandle& tween);
  // A pause after everything already in the sequence.
  TweenSequence AppendInterval(float seconds);
  TweenSequence AppendCallback(std::function<void()> callback);
  TweenSequence InsertCallback(float time, std::function<void()> callback);

  TweenSequence SetEase(Ease) = delete;
  TweenSequence SetSpeedBased(bool = true) = delete;
  TweenSequence SetRelative(bool = true) = delete;

 private:
  TweenSequence(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : TweenBuilder(system, slot, generation) {}
  friend class TweenSystem;
};

}  // namespace dd
