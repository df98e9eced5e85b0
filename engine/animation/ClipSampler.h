#pragma once
// One clip's tracks as the animators of a controller sample them. What the keys say about a track
// (it holds one value throughout, some of its axes stay 0) is worked out once per controller
// instead of once per doll, and a track keeps its last sample with the clip time it was taken at:
// dolls that play a clip in step (the runner and the rival, the doll house's dolls and the
// reference doll) search the keys and make the turn once between them. Samples are taken on the
// world's thread only.
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace dd {

class ClipSampler {
 public:
  // Where a track's three curves found their keys last (see AnimationCurve::Evaluate).
  using Cursors = std::array<int, 3>;

  struct Track {
    bool turns = true;      // a rotation track, not an offset
    bool constant = false;  // holds `value` (and its turn, `rotation`) at every time
    Vec3 value{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    // Axes whose keys are all +0 with flat tangents sample as +0 everywhere.
    std::array<bool, 3> zero{};
    int onlyAxis = -1;                          // the one axis that is not, when the other two are
    const AnimationCurve* onlyCurve = nullptr;  // its curve

    // Where the keys were found for a caller that keeps no cursors of its own.
    mutable Cursors cursors{};
    // The last sample.
    mutable bool sampled = false;
    mutable float sampledAt = 0;
    mutable Vec3 sample{0, 0, 0};
    mutable Quat sampleRotation{1, 0, 0, 0};
    mutable bool aloneMade = false;
    mutable Quat alone{1, 0, 0, 0};
    // The last bone rest it was posed on, and the normalised product.
    mutable bool posedMade = false;
    mutable Quat posedRest{1, 0, 0, 0};
    mutable Quat posed{1, 0, 0, 0};

    // The values a pose adds up, once sampled.
    [[nodiscard]] const Vec3& offset() const { return constant ? value : sample; }
    [[nodiscard]] const Quat& turn() const { return constant ? rotation : sampleRotation; }
  };

  explicit ClipSampler(std::shared_ptr<const AnimationClip> clip);

  [[nodiscard]] const AnimationClip& clip() const { return *clip_; }
  [[nodiscard]] std::size_t size() const { return tracks_.size(); }
  [[nodiscard]] const Track& operator[](std::size_t i) const { return tracks_[i]; }

  // Track `i` at `clipTime`: sampled, unless it holds one value or was sampled at that time.
  // A doll that keeps its own `cursors` finds its keys where it left them, when another doll of
  // the controller, at another time, sampled the track in between.
  const Track& Sample(std::size_t i, float clipTime) const {
    return Sample(i, clipTime, tracks_[i].cursors);
  }
  const Track& Sample(std::size_t i, float clipTime, Cursors& cursors) const;
  // What SetLocalRotation makes of a bone resting at `rest` that track `i` turns alone at
  // `clipTime` and full weight (the turn made a rotation as a pose's FinishTurn makes it, then
  // normalize(rest * turn)). Dolls of one rig rest alike, so it is kept for the last rest asked
  // for.
  const Quat& PosedTurn(std::size_t i, float clipTime, const Quat& rest, Cursors& cursors) const;

 private:
  // PosedTurn when the kept product is not that of `clipTime` and `rest`.
  const Quat& Pose(const Track& s, std::size_t i, float clipTime, const Quat& rest,
                   Cursors& cursors) const;
  // Samples track `i` (`s`) at `clipTime`.
  void Take(const Track& s, std::size_t i, float clipTime, Cursors& cursors) const;

  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Track> tracks_;
};

// Inline: every bone a clip turns asks once a frame, and a doll in step with the one before it
// finds the product made. The rest is compared bit for bit, as Pose does: a rest equal in value
// but of another sign of zero may pose otherwise.
inline const Quat& ClipSampler::PosedTurn(std::size_t i, float clipTime, const Quat& rest,
                                          Cursors& cursors) const {
  const Track& s = tracks_[i];
  if (s.posedMade && s.sampled && s.sampledAt == clipTime && !s.constant &&
      std::memcmp(&s.posedRest, &rest, sizeof rest) == 0)
    return s.posed;
  return Pose(s, i, clipTime, rest, cursors);
}

}  // namespace dd
